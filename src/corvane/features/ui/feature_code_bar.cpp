/*
 * Lists a point's feature codes and edits them in place. Two lists of the owner carry the data:
 * the pairs hold the code and command that a row shows, and the items hold the attribute values
 * and the record id; they are joined by code through ItemOf, not by position. SetLists must come
 * first, then LoadPointCodes can fill both from a stored point. Choosing a command or editing
 * attributes opens a modal screen, writes back on OK, raises the owner's changed flag and draws
 * the rows afresh with ShowCodes.
 */
#include "corvane/features/ui/feature_code_bar.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/feature_attributes_dialog.h"
#include "corvane/features/ui/feature_icons.h"
#include "corvane/features/ui/linework_command_chooser.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21079};
constexpr ControlId kCodes{539};
constexpr ControlId kChooseCommand{4};
constexpr ControlId kEditAttributes{5};
constexpr ControlId kRemove{6};
/// Tells the owner the layer that the library gives a code; the layer's name comes as the second parameter.
constexpr MessageId kMsgCodeLayer{0x800D};
constexpr TextId kNotStored{8984};

bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.trimmed().compare(second.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

CKdlFeatureControl::CKdlFeatureControl(CCorvaneDoc* job, QString pointName, bool existingPoint, Window* owner)
    : CDialogCEShared(kLayout, owner),
      m_job(job),
      m_pointName(std::move(pointName)),
      m_existingPoint(existingPoint),
      m_owner(owner) {
  OnClick(kChooseCommand, [this] { ChooseCommand(); });
  OnClick(kEditAttributes, [this] { EditAttributes(); });
  OnClick(kRemove, [this] { RemoveSelected(); });
  OnNotify(kCodes, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kCodes, Notification::DoubleClick, [this] { EditAttributes(); });
}

// Only the addresses are kept, so the lists and the flag must outlive the bar.
void CKdlFeatureControl::SetLists(CUserCodeAndLineworkCommandStringsPair& pairs, bool& changed,
                                  KdlFeatureCodeInfoList& items) {
  m_pairs = &pairs;
  m_changed = &changed;
  m_items = &items;
}

void CKdlFeatureControl::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  // On a narrow screen the columns share the bar's width and their headings wrap, rather than scroll sideways.
  Item<CEasyListCtrl>(kCodes).SetRowsWrap(true);
  // The size is made signed before one is taken off: three codes select row 2, and none gives -1,
  // which selects nothing.
  ShowCodes(m_pairs ? static_cast<int>(m_pairs->size()) - 1 : -1);
}

bool CKdlFeatureControl::LoadPointCodes() {
  CCorvaneDoc* job = m_job;
  if (!job || !m_pairs || !m_items || m_pointName.isEmpty()) return false;
  // Both lists are emptied before the lookup, so that codes shown earlier do not mix with those of
  // the stored point; a false from the guard above leaves them as they were.
  m_pairs->clear();
  m_items->clear();
  if (!job->FeatureRecords().GetPointFeatureCodes(m_pointName, *m_pairs, &m_recordIds)) return false;
  const CKdlData* library = Library();
  // One item is made per pair. A code that the library cannot parse, or any code when there is no
  // library, serves as its own defined name.
  for (const UserCodeAndCommand& pair : *m_pairs) {
    ParsedFeatureCode parsed;
    const bool isParsed = library && library->ParseCode(pair.code, parsed);
    m_items->push_back({.definedName = isParsed ? parsed.definedName : pair.code,
                        .userCode = pair.code,
                        .lineworkCommand = pair.command});
  }
  // Runs after the loop because it works on the items made there, with the record ids handed to
  // the lookup above.
  job->FeatureRecords().LoadFeatureAttributesOfItems(m_pointName, *m_items, &m_recordIds);
  ShowCodes(static_cast<int>(m_pairs->size()) - 1);
  return true;
}

const CKdlData* CKdlFeatureControl::Library() const {
  return m_job ? m_job->Features().Library() : nullptr;
}

// With the same code twice in the list, the first item answers for both. The pointer reaches into
// the owner's list, so do not hold it across an insertion or removal.
CFeatureCodeInfoItem* CKdlFeatureControl::ItemOf(const QString& code) const {
  if (!m_items) return nullptr;
  const auto found = std::ranges::find_if(
      *m_items, [&code](const CFeatureCodeInfoItem& item) { return EqualsIgnoringCase(item.userCode, code); });
  return found == m_items->end() ? nullptr : &*found;
}

void CKdlFeatureControl::ShowCodes(int index) {
  // Before the window exists this does nothing; OnInitDialog draws the rows once it does.
  if (!IsWindow() || !m_pairs) return;
  auto& list = Item<CEasyListCtrl>(kCodes);
  list.DeleteAllItems();
  const CKdlData* library = Library();
  for (const UserCodeAndCommand& pair : *m_pairs) {
    const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(pair.code) : nullptr;
    LineworkAction action = LineworkAction::None;
    const QIcon icon =
        GetLineworkCommandIcon(library, feature ? feature->type : FeatureType::NotInLibrary, pair.command, action);
    const CFeatureCodeInfoItem* item = ItemOf(pair.code);
    // A code without values shows an empty cell, not 0.
    const int values = item ? static_cast<int>(item->attributes.Values().size()) : 0;
    list.AddRow({pair.code, pair.command, values > 0 ? QString::number(values) : QString()}, {}, list.AddIcon(icon));
  }
  // The form gives the bar the room that its columns need, out of its captions' share where it must.
  list.setMinimumWidth(list.LeastWrappedWidth());
  if (index >= 0 && index < list.GetItemCount()) list.SelectItem(index);
  UpdateButtons();
}

void CKdlFeatureControl::SelectCode(int index) {
  ShowCodes(index);
  const CKdlData* library = Library();
  if (!library || !m_pairs || index < 0 || index >= static_cast<int>(m_pairs->size())) return;
  const CKdlFeatureDefinition* feature = library->FindFeatureDefinition((*m_pairs)[index].code);
  if (!feature || feature->layer.trimmed().isEmpty() || !m_owner) return;
  QString layer = feature->layer;
  // The parameter is the address of a local copy, so the owner must take the name during the call.
  m_owner->SendMessage(kMsgCodeLayer, Param(0), Param(&layer));
}

void CKdlFeatureControl::RemoveCode(const QString& code) {
  if (!m_pairs || !m_items) return;
  const CFeatureCodeInfoItem* item = ItemOf(code);
  // A stored point's record goes at once, since nothing else would remove it.
  if (m_existingPoint && item && item->recordId) {
    // A code that the job still holds stays on the bar, so that what the surveyor sees is what is stored.
    CCorvaneDoc* job = m_job;
    // A failed purge stops the removal only while the record can still be found; if it is gone
    // already, the removal goes on.
    if (job && !job->PurgePointRecord(item->recordId, m_pointName, code) && job->FindRecord(item->recordId)) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
      return;
    }
  }
  std::erase_if(*m_pairs, [&code](const UserCodeAndCommand& pair) { return EqualsIgnoringCase(pair.code, code); });
  std::erase_if(*m_items,
                [&code](const CFeatureCodeInfoItem& kept) { return EqualsIgnoringCase(kept.userCode, code); });
  ShowCodes(static_cast<int>(m_pairs->size()) - 1);
}

// Nothing in the bar lowers the flag again; that is left to the owner.
void CKdlFeatureControl::MarkChanged() {
  if (m_changed) *m_changed = true;
}

int CKdlFeatureControl::GetSelectedCode() const {
  return IsWindow() ? Item<CEasyListCtrl>(kCodes).GetSelectedItem() : -1;
}

void CKdlFeatureControl::UpdateButtons() {
  const bool isSelected = GetSelectedCode() >= 0;
  // ChooseCommand does nothing without a library, so its button needs one; the attributes button
  // goes by the selection alone, and EditAttributes refuses with a sound where it must.
  EnableDlgItem(kChooseCommand, isSelected && Library());
  EnableDlgItem(kEditAttributes, isSelected);
  EnableDlgItem(kRemove, isSelected);
}

void CKdlFeatureControl::ChooseCommand() {
  const int index = GetSelectedCode();
  const CKdlData* library = Library();
  if (index < 0 || !library || !m_pairs) return;
  // The chooser gets copies of all the codes, in the order of the pairs, so one index serves both
  // vectors and a cancel leaves the owner's lists as they were.
  std::vector<UserCodeAndLineworkCommandPair> entries;
  for (const UserCodeAndCommand& pair : *m_pairs) {
    const CFeatureCodeInfoItem* item = ItemOf(pair.code);
    entries.push_back({item && !item->definedName.isEmpty() ? item->definedName : pair.code, pair.code, pair.command});
  }
  UserCodeAndCommand& pair = (*m_pairs)[index];
  CKdlLineworkCommandsByList chooser(m_job, m_existingPoint, pair.code, m_pointName, entries, library, this);
  if (chooser.DoModal() != DialogResult::Ok) return;
  pair.command = entries[index].command;
  // The command is held in both lists, so both take it.
  if (CFeatureCodeInfoItem* item = ItemOf(pair.code)) item->lineworkCommand = pair.command;
  MarkChanged();
  ShowCodes(index);
}

void CKdlFeatureControl::EditAttributes() {
  const int index = GetSelectedCode();
  const CKdlData* library = Library();
  if (index < 0 || !m_pairs) return;
  const QString& code = (*m_pairs)[index].code;
  const CKdlFeatureDefinition* feature = library ? library->FindFeatureDefinition(code) : nullptr;
  CFeatureCodeInfoItem* item = ItemOf(code);
  // A double click gets here whatever the buttons show, so the code is tested again: without a
  // definition, attributes or an item there is nothing to edit.
  if (!feature || feature->attributes.empty() || !item) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  CKdlFeatureAttributes screen(m_job, code, m_pointName, library, false, item->attributes, feature, this);
  if (screen.DoModal() != DialogResult::Ok) return;
  // The screen works on its own copy of the values, so the item changes only after OK.
  item->attributes = screen.GetValues();
  MarkChanged();
  ShowCodes(index);
}

void CKdlFeatureControl::RemoveSelected() {
  const int index = GetSelectedCode();
  if (index < 0 || !m_pairs) return;
  RemoveCode((*m_pairs)[index].code);
  MarkChanged();
}

}  // namespace corvane
