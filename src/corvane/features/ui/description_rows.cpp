/*
 * Runs the description row of a point in two forms: a plain one, and a smart one that switches
 * between a description and a feature code. The smart row's mode is a program setting; changing it
 * in one row writes the setting, switches the other live rows, and swaps in the text each row
 * keeps for the other mode. In feature code mode ApplyCodeToLinework gathers the code's
 * attributes, and TakeRowCodes later hands them to the new record, so it has to run after that.
 * The functions at the end read and write the texts that the job remembers between points.
 */
#include "corvane/features/ui/description_rows.h"

#include <algorithm>
#include <vector>

#include <QFocusEvent>

#include "corvane/controls/rows/row_layouts.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/editors/ui/description_list_dialog.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/pick_feature_code.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/settings/settings.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr MenuId kDescriptionMenu{20836};
constexpr MenuId kFeatureCodeMenu{20837};
constexpr ControlId kEditDescriptionList{33178};
constexpr ControlId kPickFeatureCode{3727};
/// The menu's entries for the codes used last, the latest first.
constexpr ControlId kRecentCodes[] = {ControlId{3728}, ControlId{3729}, ControlId{3730}};

/// The rows that exist, so that a change of mode in one reaches the others.
std::vector<CCompoundSmartDescCtrl*>& LiveRows() {
  // Created at the first call, so it is ready for whichever row registers first. The pointers are
  // not owned.
  static std::vector<CCompoundSmartDescCtrl*> rows;
  return rows;
}

/// The codes or the description remembered for the rows of the given points; a template so that it serves both a
/// job's names to read and to write.
template <typename Names>
auto& RememberedText(Names& names, RowTexts whose, bool codes) {
  // GNSS rows have a pair of texts of their own; any other value of `whose` takes the common pair.
  if (whose == RowTexts::Gnss) return codes ? names.lastGnssFeatureCode : names.lastGnssDescription;
  return codes ? names.lastFeatureCode : names.lastDescription;
}

}  // namespace

// In feature code mode this goes straight to CCleverEdit's handler and passes over the description
// one, so that a code is not treated as a description.
void CSmartDescriptionEdit::focusOutEvent(QFocusEvent* event) {
  if (m_bFeatureCodes) return CCleverEdit::focusOutEvent(event);
  CCleverEditDescription::focusOutEvent(event);
}

CCompoundDescriptionControl::CCompoundDescriptionControl() : CCompoundControl(kPlainRowLayout, kDescriptionMenu) {
  OnClick(kEditDescriptionList, [this] { EditDescriptionList(); });
}

void CCompoundDescriptionControl::DoDataExchange(CDataExchange& dx) {
  // Comes first because the callback below works on m_edit, which must be tied to its control by
  // then.
  DDX_Control(dx, kRowEdit, m_edit);
  DDX_DescriptionText(dx, kRowEdit, m_strText, [this] { m_edit.ExpandDescriptionCodes(); });
}

void CCompoundDescriptionControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  // The dialog works on the open job, so the entry is disabled without one.
  menu.EnableItem(kEditDescriptionList, GetJobDocument() != nullptr);
}

void CCompoundDescriptionControl::EditDescriptionList() {
  CEditDescriptionList list(JobHandle::OpenJob(), this);
  list.DoModal();
  m_edit.SetFocus();
}

// Starts as a description row without a menu; OnInitDialog brings in the program's mode. From here
// on other rows can find this one, but they check that it has a window before they switch it.
CCompoundSmartDescCtrl::CCompoundSmartDescCtrl(bool longLabels)
    : CCompoundControl(kOptionRowLayout, {}, ScrollItemType::Description), m_btnFeatureOrCode(longLabels) {
  UseOptionButton(m_btnFeatureOrCode);
  LiveRows().push_back(this);
}

CCompoundSmartDescCtrl::~CCompoundSmartDescCtrl() {
  // Without this, the next change of mode would reach a destroyed row.
  std::erase(LiveRows(), this);
}

ScrollItemType CCompoundSmartDescCtrl::ProgramMode() {
  return GetSettings().m_features.useKdlInsteadOfDesc ? ScrollItemType::FeatureCode : ScrollItemType::Description;
}

void CCompoundSmartDescCtrl::OnInitDialog() {
  SelectOption(ProgramMode());
  CCompoundControl::OnInitDialog();
  // Called directly, so that the edit and the menu fit the mode even if selecting the option above
  // did not lead to OnOptionChanged.
  ShowMode(GetValueKind());
  // Set last: until then a change of option alters only the look and does not swap texts in a row
  // that is still being set up.
  m_bShown = true;
}

void CCompoundSmartDescCtrl::ShowMode(ScrollItemType mode) {
  m_edit.SetFeatureCodes(mode == ScrollItemType::FeatureCode);
  SetMenu(mode == ScrollItemType::FeatureCode ? kFeatureCodeMenu : MenuId{});
}

void CCompoundSmartDescCtrl::RebuildMenuInFeatureMode() {
  SetMenu(IsFeatureCodeMode() ? kFeatureCodeMenu : MenuId{});
}

void CCompoundSmartDescCtrl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  if (!IsFeatureCodeMode()) return;
  const CCorvaneDoc* job = GetJobDocument();
  const JobFeatures* features = job ? &job->Features() : nullptr;
  // Picking needs a library, while the recent codes below need only a job.
  menu.EnableItem(kPickFeatureCode, features && features->Library());
  if (!features) return;
  const auto& latest = features->RecentCodes().latest;
  // Each code takes the id at its own position, which OnCommand turns back into the index. The id
  // table must therefore be at least as long as `latest`.
  for (std::size_t i = 0; i < latest.size(); ++i) {
    if (!latest[i].trimmed().isEmpty()) menu.AppendItem(kRecentCodes[i], latest[i].trimmed());
  }
}

bool CCompoundSmartDescCtrl::OnCommand(const Command& command) {
  CCorvaneDoc* job = GetJobDocument();
  if (command.id == kPickFeatureCode && IsFeatureCodeMode()) {
    if (JobFeatures* features = job ? &job->Features() : nullptr; features && features->Library()) {
      CPickFeatureCodeDlg picker(*features, this);
      // The exchange empties `picked` as it reads it, so the same pick cannot be taken twice. A
      // cancelled dialog leaves the row's text alone.
      if (picker.DoModal() == DialogResult::Ok) TakeCode(std::exchange(features->RecentCodes().picked, {}));
    }
    return true;
  }
  // The id's place in the table is the index of the code: 3729 stands second and takes latest[1].
  // TakeCode ignores an empty one.
  const auto recent = std::ranges::find(kRecentCodes, command.id);
  if (recent != std::end(kRecentCodes) && IsFeatureCodeMode()) {
    if (job) TakeCode(job->Features().RecentCodes().latest[recent - std::begin(kRecentCodes)]);
    return true;
  }
  return CCompoundControl::OnCommand(command);
}

void CCompoundSmartDescCtrl::TakeCode(const QString& code) {
  if (code.trimmed().isEmpty()) return;
  SetDescriptionText(code.trimmed());
  m_edit.SetFocus();
}

// True only when the text yielded at least one code info. The old ones are dropped first, so every
// early return leaves the list empty.
bool CCompoundSmartDescCtrl::ApplyCodeToLinework() {
  m_featureCodeInfos.clear();
  CCorvaneDoc* job = GetJobDocument();
  // A row with a window reads its edit first and stops if that fails; one without a window uses
  // the text it already holds.
  if (!IsFeatureCodeMode() || !job || (IsWindow() && !UpdateDataWithMode(false))) return false;
  const QString text = m_strText.trimmed();
  if (text.isEmpty()) return false;
  // Attributes are asked for only if the code was applied. If that prompt fails, everything
  // gathered is dropped, as if no code had been entered.
  if (job->FeatureRecords().ApplyCodeToItems(text, m_featureCodeInfos) &&
      !job->FeatureRecords().PromptForCodeAttributes(GetPointName(), false, m_featureCodeInfos)) {
    m_featureCodeInfos.clear();
    return false;
  }
  return !m_featureCodeInfos.empty();
}

void CCompoundSmartDescCtrl::OnOptionChanged(ScrollItemType option) {
  ShowMode(option);
  if (m_bShown) TakeTextOfMode(option);
  // This ends the round through the rows: the setting is written before the loop, so a row
  // switched by it finds its option equal to the setting and goes no further.
  if (option == ProgramMode()) return;
  GetSettings().m_features.useKdlInsteadOfDesc = option == ScrollItemType::FeatureCode;
  for (CCompoundSmartDescCtrl* other : LiveRows()) {
    if (other != this && other->IsWindow()) other->SelectOption(option);
  }
}

void CCompoundSmartDescCtrl::TakeTextOfMode(ScrollItemType mode) {
  // A description is no code, nor a code a description: each mode keeps its own text.
  QString left = GetDlgItemText(GetEditId());
  QString taken = m_otherModeText.value_or(QString{});
  // At the first switch nothing is kept yet, so the text that the job remembers for the new mode
  // is taken, or an empty one without a job.
  if (!m_otherModeText) {
    if (CCorvaneDoc* job = GetJobDocument()) {
      const RowTexts whose = m_bApartFromInstrumentTexts ? RowTexts::Gnss : RowTexts::Instrument;
      taken = RememberedText(job->NextNames(), whose, mode == ScrollItemType::FeatureCode);
    }
  }
  // The text being left is kept for the way back: type "fence", switch to codes and back, and
  // "fence" returns.
  m_otherModeText = std::move(left);
  SetDescriptionText(taken);
}

// Gives the text to start the row with. In feature code mode the description is set aside for a
// later switch, and the job's last code is given instead.
QString CCompoundSmartDescCtrl::StartWithDescription(QString description) {
  if (ProgramMode() != ScrollItemType::FeatureCode) return description;
  m_otherModeText = std::move(description);
  const CCorvaneDoc* job = GetJobDocument();
  return job ? job->NextNames().lastFeatureCode : QString{};
}

QString CCompoundSmartDescCtrl::TextForNextPoint(const QString& stored) const {
  if (!IsFeatureCodeMode()) return stored;
  const QString typed = m_strText.trimmed();
  CCorvaneDoc* job = GetJobDocument();
  const CKdlData* library = job ? job->Features().Library() : nullptr;
  QString code;
  QString command;
  // Without a library no command can be recognised, so the text stays whole. If the library knows
  // ST as a linework command, "FENCE ST" becomes "FENCE", and the next point does not repeat the
  // command.
  if (!library || !CKdlData::SplitCode(typed, code, command)) return typed;
  // A word that is no linework command is part of what the surveyor typed, and stays.
  return ParseLineworkCommand(library, command).action == LineworkAction::None ? typed : code;
}

// Sets the member along with the edit, since TextForNextPoint reads the member without an
// exchange.
void CCompoundSmartDescCtrl::SetDescriptionText(const QString& text) {
  m_strText = text;
  SetText(text);
}

void CCompoundSmartDescCtrl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_Control(dx, kRowEdit, m_edit);
  // Only descriptions have their codes expanded; a feature code is taken as typed, apart from the
  // trimming on saving.
  if (!IsFeatureCodeMode())
    return DDX_DescriptionText(dx, kRowEdit, m_strText, [this] { m_edit.ExpandDescriptionCodes(); });
  DDX_Text(dx, kRowEdit, m_strText);
  if (dx.IsSaving()) m_strText = m_strText.trimmed();
}

void DDX_SmartDescription(CDataExchange& dx, ControlId id, CCompoundSmartDescCtrl& row, QString& description) {
  ExchangeRowMember(dx, id, row, row.m_strText, description);
}

void TakeKdlAttributesFromControl(KdlFeatureCodeInfoList& list, CCompoundSmartDescCtrl* row) {
  // Without a row, or with one that has no window, the list and the shared text stay as they were.
  if (!row || !row->IsWindow()) return;
  if (row->IsFeatureCodeMode()) {
    CopyKdlAttributes(list, row->m_featureCodeInfos);
    // A code that brought no infos is passed on as plain text; otherwise the shared text is not
    // touched.
    if (list.empty()) CurrentFeatureCodeText() = row->m_strText.trimmed();
    return;
  }
  // In description mode all three are emptied, so that codes from before the switch do not end up
  // on this point.
  CurrentFeatureCodeText().clear();
  row->m_featureCodeInfos.clear();
  list.clear();
}

void TakeRowCodes(CNewRecordData& point, CCompoundSmartDescCtrl& row) {
  TakeKdlAttributesFromControl(point.m_attributes, &row);
  // The point keeps the row's address, so the row must outlive any use of it there.
  point.m_descriptionControl = &row;
  point.m_rowCodesForNextPoint = row.IsFeatureCodeMode() ? row.TextForNextPoint(row.m_strText) : QString{};
}

// Goes by the program's setting, not by the mode of a row. The reference points into `names` and
// is valid only as long as that is.
const QString& RememberedRowText(const NextPointNames& names, RowTexts whose) {
  return RememberedText(names, whose, GetSettings().m_features.useKdlInsteadOfDesc);
}

void RememberRowText(NextPointNames& names, const QString& text, RowTexts whose) {
  RememberedText(names, whose, GetSettings().m_features.useKdlInsteadOfDesc) = text;
}

// One text shared by the whole program, given by reference so that callers can assign to it.
QString& CurrentFeatureCodeText() {
  static QString text;
  return text;
}

}  // namespace corvane
