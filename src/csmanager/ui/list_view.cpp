/*
 * Shows one of the document's record lists in a pane and turns menu commands, keys, mouse actions,
 * drags and clipboard data into document operations. SetListMode empties and refills the rows for
 * a mode, and for the member lists also for a group; m_ListMode and m_Group then decide which
 * menus, add commands and paste formats apply. A command passes through HandleCommand to a handler
 * that tests whether it may run, calls the document and brings the rows into line. Lists in other
 * panes are told through the frame's UpdateAllViews with a hint, and OnUpdate answers those hints.
 * Rows are removed with m_Deleting set, so that selection changes on the way do not reach the
 * frame.
 */
#include "csmanager/ui/list_view.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "cscore/document/app_manager.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "csmanager/editor_document.h"
#include "csmanager/ui/drag_images.h"
#include "csmanager/ui/main_frame.h"
#include "csmanager/ui/record_data_source.h"
#include "platform/ui/menu.h"
#include "platform/ui/wait_cursor.h"

namespace csmanager {
namespace {

constexpr ControlId kProperties{32771};
constexpr ControlId kEdit{32857};
constexpr ControlId kDuplicate{32820};
constexpr ControlId kHide{32779};
constexpr ControlId kDelete{32778};
constexpr ControlId kRename{32789};
constexpr ControlId kHiddenRecords{32774};
constexpr ControlId kRefresh{32777};
constexpr ControlId kAddNewItem{32787};
constexpr ControlId kCopy{57634};
constexpr ControlId kPaste{57637};
constexpr ControlId kAddSite{32826};
constexpr ControlId kFirstDefaultMethod{32859};
constexpr ControlId kLastDefaultMethod{32862};
// IsAddCommand repeats this range as plain numbers, so the two must be changed together.
constexpr ControlId kFirstNewDatumGroup{32863};
constexpr ControlId kLastNewDatumGroup{32866};

constexpr MenuId kRecordMenu{171};
constexpr MenuId kDatumGroupMenu{172};
constexpr MenuId kDatumMethodMenu{175};
constexpr MenuId kZoneGroupMenu{188};
constexpr MenuId kGeoidBackground{181};
constexpr MenuId kSiteBackground{183};
constexpr MenuId kEllipsoidBackground{186};
constexpr MenuId kDatumGroupBackground{189};
constexpr MenuId kDatumMethodBackground{191};
constexpr MenuId kZoneGroupBackground{192};
constexpr MenuId kZoneBackground{193};

constexpr QLatin1StringView kWgs84EllipsoidName{"World Geodetic System 1984"};
constexpr int kDropHighlightLightness = 160;

bool IsBetween(ControlId command, ControlId first, ControlId last) {
  return static_cast<int>(command) >= static_cast<int>(first) && static_cast<int>(command) <= static_cast<int>(last);
}

// Decides for CarriesCommand, HandleCommand and OnUpdateAddRecord alike what counts as adding. An
// id that is not listed here does not reach OnAddRecord, and its menu item is not enabled or
// greyed by CanAddRecord.
bool IsAddCommand(ControlId command) {
  const int id = static_cast<int>(command);
  return command == kAddNewItem || command == kAddSite || (id >= 32782 && id <= 32785) || id == 32821 || id == 32822 ||
         (id >= 32863 && id <= 32866) || (id >= 32797 && id <= 32816) || id == 32872;
}

// Uses the distance from kFirstDefaultMethod as an index, so the ids must stay consecutive and in
// the order of the table: 32859 gives index 0, Molodensky, and 32861 gives index 2,
// MultipleRegression. The command must lie between kFirstDefaultMethod and kLastDefaultMethod;
// callers see to that.
tEntryKind DefaultMethodKind(ControlId command) {
  constexpr tEntryKind kKinds[] = {tEntryKind::Molodensky, tEntryKind::SevenParameter, tEntryKind::MultipleRegression,
                                   tEntryKind::DatumGrid};
  return kKinds[static_cast<int>(command) - static_cast<int>(kFirstDefaultMethod)];
}

bool IsDatumGroup(const CVARNURecord& entry) {
  return entry.GetKindCode() == tEntryKind::DatumGroup;
}

}  // namespace

CVARNUListView::CVARNUListView(CVARNUDoc2& document, CMainFrame* frame) : m_Document(document), m_Frame(frame) {
  // One column under no heading, as wide as the pane.
  SetExtendedStyle(framework::ListStyle::NoHeadings);
  InsertColumn(0, "Name");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  // Qt's own drop marker is off because GetItemBackColor tints the target row instead.
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  viewport()->setAcceptDrops(true);
  if (const auto& font = GetAppManager().GetDisplayFont()) setFont(*font);
}

// Emptying the list here, with m_Deleting set, keeps the selection changes of the teardown from
// calling the frame.
CVARNUListView::~CVARNUListView() {
  DeleteAllRows();
}

// The rollback restores the former value of m_Deleting, so the call also works inside a block that
// has set it already. As the removal itself is not announced, the caller must select a row or call
// OnSelectionFocus afterwards.
void CVARNUListView::DeleteRow(int row) {
  const QScopedValueRollback deleting(m_Deleting, true);
  DeleteRecordItem(row);
}

void CVARNUListView::DeleteAllRows() {
  const QScopedValueRollback deleting(m_Deleting, true);
  DeleteAllRecordItems();
}

// Gives the menu for the list as a whole, which the frame shows for the active pane. A right click
// uses the menu stored with the row instead. The default covers ellipsoids, geoid models, zones
// and sites.
MenuId CVARNUListView::ItemMenuOfMode() const {
  switch (m_ListMode) {
    case tListMode::DatumGroups:
      return kDatumGroupMenu;
    case tListMode::DatumMethods:
      return kDatumMethodMenu;
    case tListMode::ZoneGroups:
      return kZoneGroupMenu;
    case tListMode::Nothing:
      return MenuId{};
    default:
      return kRecordMenu;
  }
}

// Walks past the names that sort before or equal to the new one, ignoring case, so a duplicate
// lands after its equals. With Alpha, beta and Gamma in the list, BETA gets position 2; an empty
// list gives 0. The rows must already be in this order.
int CVARNUListView::SortedPosition(const QString& name) const {
  int position = 0;
  while (position < GetItemCount() && GetItemText(position, 0).compare(name, Qt::CaseInsensitive) <= 0) ++position;
  return position;
}

// Inserts at the sorted place, not at the end, and returns the new row. Row numbers from that
// place on shift by one, so numbers read earlier may no longer fit. The place follows from the
// present display name, so a rename must be finished first.
int CVARNUListView::AppendEntry(const CVARNURecordPtr& entry, MenuId menu) {
  return InsertRecordItem(SortedPosition(entry->GetDisplayName()), entry, &m_Document, menu);
}

// Adds to whatever rows are there, so SetListMode empties the list and clears m_Group first. For
// the member modes, a null group or one of the wrong class leaves the list empty and m_Group null,
// but the background menu is still set.
void CVARNUListView::FillMode(tListMode mode, CVARNURecord* group) {
  // The filling inserts in list order; the list keeps itself sorted by name.
  const auto fillSorted = [this](const auto& fill) {
    // The scratch list does the choosing of records and menus; its rows are then copied one by
    // one. Each record is passed on as a share of its own, so it does not depend on the scratch
    // list, which ends with this call.
    CVARNUListCtrl scratch;
    fill(scratch);
    for (int row = 0; row < scratch.GetItemCount(); ++row) {
      AppendEntry(scratch.GetItemRecord(row)->shared_from_this(), scratch.GetItemMenu(row));
    }
  };
  switch (mode) {
    case tListMode::Ellipsoids:
      fillSorted(
          [&](CVARNUListCtrl& list) { list.AddRecordList(m_Document.GetEllipsoids(), m_Document, kRecordMenu); });
      m_BackgroundMenu = kEllipsoidBackground;
      break;
    case tListMode::DatumGroups:
      fillSorted([&](CVARNUListCtrl& list) { list.AddDatumGroups(m_Document, kDatumGroupMenu); });
      m_BackgroundMenu = kDatumGroupBackground;
      break;
    case tListMode::DatumMethods:
      if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(group)) {
        fillSorted([&](CVARNUListCtrl& list) {
          list.AddGroupMembers(datumGroup->GetMembers(), m_Document, kDatumMethodMenu);
        });
        m_Group = group;
      }
      m_BackgroundMenu = kDatumMethodBackground;
      break;
    case tListMode::GeoidModels:
      fillSorted(
          [&](CVARNUListCtrl& list) { list.AddRecordList(m_Document.GetGeoidModels(), m_Document, kRecordMenu); });
      m_BackgroundMenu = kGeoidBackground;
      break;
    case tListMode::ZoneGroups:
      fillSorted(
          [&](CVARNUListCtrl& list) { list.AddRecordList(m_Document.GetZoneGroups(), m_Document, kZoneGroupMenu); });
      m_BackgroundMenu = kZoneGroupBackground;
      break;
    case tListMode::Zones:
      if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(group)) {
        fillSorted([&](CVARNUListCtrl& list) {
          list.AddGroupMembers(zoneGroup->GetMembers(), m_Document, kRecordMenu, kListNewProjections);
        });
        m_Group = group;
      }
      m_BackgroundMenu = kZoneBackground;
      break;
    case tListMode::Sites:
      fillSorted([&](CVARNUListCtrl& list) { list.AddRecordList(m_Document.GetSites(), m_Document, kRecordMenu); });
      m_BackgroundMenu = kSiteBackground;
      break;
    case tListMode::Nothing:
      break;
  }
}

// Rebuilds the list from nothing, also when the mode stays the same. The group is passed by value
// as a pointer, so RefreshList can hand in m_Group itself although the member is cleared before
// the filling.
void CVARNUListView::SetListMode(tListMode mode, CVARNURecord* group) {
  const CWaitCursor wait;
  setUpdatesEnabled(false);
  QStringList selectedNames;
  // Names are kept because row numbers mean nothing after the refill, and they must be read before
  // the rows go. They are kept only within one mode: going from one datum group to another stays
  // in DatumMethods, so a method of the same name is selected again.
  if (mode == m_ListMode && mode != tListMode::Nothing) {
    for (const int row : GetSelectedItems()) selectedNames.append(GetItemText(row, 0));
  }
  DeleteAllRows();
  m_Group = nullptr;
  // A mode below 0 or above Sites is treated as Nothing, so the later switches meet a mode they
  // know.
  const bool known = static_cast<int>(mode) >= 0 && static_cast<int>(mode) <= static_cast<int>(tListMode::Sites);
  m_ListMode = known ? mode : tListMode::Nothing;
  FillMode(m_ListMode, group);
  if (!selectedNames.isEmpty()) {
    for (const QString& name : selectedNames) SelectItemByName(name, false);
  } else if (GetItemCount() > 0) {
    SelectItem(0);
    EnsureVisible(0);
  } else if (m_ListMode != tListMode::Nothing) {
    UpdateItemMenu();
  }
  setUpdatesEnabled(true);
  // Selecting a row above tells the member pane already; an empty group pane leaves it empty too.
  if (GetItemCount() == 0) OnSelectionFocus();
}

// Passing the present mode is what makes SetListMode restore the selection by name.
void CVARNUListView::RefreshList() {
  SetListMode(m_ListMode, m_Group);
}

// Compares names exactly, with case, although the sorting ignores it, and stops at the first
// match. Returns false and selects nothing when the name is not listed, for instance after the
// record was deleted or hidden.
bool CVARNUListView::SelectItemByName(const QString& name, bool clearSelectionFirst) {
  if (clearSelectionFirst) ClearSelection();
  for (int row = 0; row < GetItemCount(); ++row) {
    if (GetItemText(row, 0) != name) continue;
    SetItemSelected(row, true);
    setCurrentIndex(model()->index(row, 0));
    EnsureVisible(row);
    return true;
  }
  return false;
}

// Makes sure that a list with rows has a selection before its menu is shown. Selecting row 0 can
// lead back here through selectionChanged and OnSelectionFocus; by then a row is selected, so it
// goes no deeper.
void CVARNUListView::UpdateItemMenu() {
  if (GetSelectedItems().empty() && GetItemCount() > 0) {
    SelectItem(0);
    EnsureVisible(0);
  }
  if (m_Frame) m_Frame->SetItemMenu(ItemMenuOfMode());
}

// Returns plain pointers that keep nothing alive: a caller that removes rows or deletes records
// must take shares first, as OnDelete does. Rows without a record are passed over, so the result
// can be shorter than the list of selected rows.
std::vector<CVARNURecord*> CVARNUListView::GetSelectedEntries() const {
  std::vector<CVARNURecord*> entries;
  for (const int row : GetSelectedItems()) {
    if (CVARNURecord* entry = GetItemRecord(row)) entries.push_back(entry);
  }
  return entries;
}

// Adds to the given vector without clearing it, and returns the number of selected entries, not of
// records. A datum group stands for its members alone, a zone group for its members and then
// itself: one selected zone group with 3 zones adds 4 records and returns 1.
int CVARNUListView::GetSelectedDatabaseRecords(std::vector<tGeolibDatabaseRecord*>& records) const {
  const std::vector<CVARNURecord*> entries = GetSelectedEntries();
  for (CVARNURecord* entry : entries) {
    if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(entry)) {
      for (const auto& member : datumGroup->GetMembers()) records.push_back(member->GetDatabaseRecord());
    } else if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(entry)) {
      for (const auto& member : zoneGroup->GetMembers()) records.push_back(member->GetDatabaseRecord());
      records.push_back(entry->GetDatabaseRecord());
    } else {
      records.push_back(entry->GetDatabaseRecord());
    }
  }
  return static_cast<int>(entries.size());
}

// Null both for no selection and for several rows; the member panes and many commands treat the
// two cases alike.
CVARNURecord* CVARNUListView::SingleSelectedEntry() const {
  const std::vector<int> selected = GetSelectedItems();
  return selected.size() == 1 ? GetItemRecord(selected.front()) : nullptr;
}

// Null unless the list shows the members of a datum group, since m_Group can also hold a zone
// group.
CVARNUDatumGroupRecord* CVARNUListView::ShownDatumGroup() const {
  return dynamic_cast<CVARNUDatumGroupRecord*>(m_Group);
}

// The entry means different things by hint: the group to show, the record to add, or the group
// that lost its members. It can be null, which the hints for a selected group turn into an empty
// member list.
void CVARNUListView::OnUpdate(tViewHint hint, CVARNURecord* entry) {
  setUpdatesEnabled(false);
  // A member list takes the group to show from the hint, as the group pane's selection may have
  // changed. Other lists keep m_Group, because the entry then comes from a pane of another kind.
  const bool memberMode = m_ListMode == tListMode::DatumMethods || m_ListMode == tListMode::Zones;
  switch (hint) {
    case tViewHint::DeleteContents:
      DeleteAllRows();
      m_Group = nullptr;
      break;
    case tViewHint::DatumGroupSelected:
      SetListMode(tListMode::DatumMethods, entry);
      break;
    case tViewHint::ZoneGroupSelected:
      SetListMode(tListMode::Zones, entry);
      break;
    case tViewHint::AppendRecord:
      if (entry) AppendEntry(entry->shared_from_this(), kRecordMenu);
      break;
    case tViewHint::AppendDatumMethod:
      if (entry) AppendEntry(entry->shared_from_this(), kDatumMethodMenu);
      break;
    case tViewHint::HiddenRecordsShown:
    case tViewHint::Refresh:
      SetListMode(m_ListMode, memberMode ? entry : m_Group);
      break;
    case tViewHint::DatumGroupVisibilityChanged:
      SetListMode(m_ListMode, memberMode ? entry : m_Group);
      setFocus();
      break;
    case tViewHint::DatumGroupEmptied:
      // Counts on the emptied group still being the selected row of this pane. The entry is read
      // before DeleteRow, which may give up the last share in it. OnSelectionFocus then tells the
      // member pane what is selected now.
      if (entry && IsDatumGroup(*entry)) {
        if (const std::vector<int> selected = GetSelectedItems(); !selected.empty()) DeleteRow(selected.front());
        OnSelectionFocus();
      }
      break;
  }
  setUpdatesEnabled(true);
}

// Qt reports a selection change also when selected rows are removed. Those reports are held back
// while m_Deleting is set, because the records behind the rows may be gone already.
void CVARNUListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  CVARNUListCtrl::selectionChanged(selected, deselected);
  if (!m_Deleting) OnSelectionFocus();
}

// Only the active pane sets the item menu, as the frame has one for all panes. A group list passes
// its single selected group on to the member pane; with none or several selected it passes null,
// which empties that pane.
void CVARNUListView::OnSelectionFocus() {
  if (m_Frame && m_Frame->GetActiveView() == this) UpdateItemMenu();
  CVARNURecord* single = SingleSelectedEntry();
  if (m_ListMode == tListMode::DatumGroups) {
    if (m_Frame) m_Frame->UpdateAllViews(this, tViewHint::DatumGroupSelected, single);
  } else if (m_ListMode == tListMode::ZoneGroups) {
    if (m_Frame) m_Frame->UpdateAllViews(this, tViewHint::ZoneGroupSelected, single);
  }
  if (m_Frame) m_Frame->UpdateToolBar();
}

void CVARNUListView::focusInEvent(QFocusEvent* event) {
  CVARNUListCtrl::focusInEvent(event);
  // The view must be active before UpdateItemMenu, which may select row 0 and so run
  // OnSelectionFocus, where the active view is compared with this one.
  if (m_Frame) m_Frame->SetActiveView(this);
  UpdateItemMenu();
}

// Tells whether an id belongs to this view, not whether it can run at present. The ids must match
// the branches of HandleCommand.
bool CVARNUListView::CarriesCommand(ControlId command) const {
  return command == kProperties || command == kEdit || command == kDuplicate || command == kHide || command == kCopy ||
         command == kPaste || command == kDelete || command == kRename || command == kHiddenRecords ||
         command == kRefresh || IsAddCommand(command) || IsBetween(command, kFirstDefaultMethod, kLastDefaultMethod);
}

// Returns true for an id of this view even when the handler finds nothing to do, and false only
// for a foreign id. The toolbar is updated afterwards because most handlers change the selection,
// the rows or the clipboard.
bool CVARNUListView::HandleCommand(const Command& command) {
  const ControlId id = command.id;
  if (id == kProperties) {
    OnProperties();
  } else if (id == kEdit) {
    OnEdit();
  } else if (id == kDuplicate) {
    OnDuplicate();
  } else if (id == kHide) {
    OnHide();
  } else if (id == kDelete) {
    OnDelete();
  } else if (id == kRename) {
    OnRename();
  } else if (id == kHiddenRecords) {
    OnHiddenRecords();
  } else if (id == kRefresh) {
    OnRefresh();
  } else if (id == kCopy) {
    OnCopy();
  } else if (id == kPaste) {
    OnPaste();
  } else if (IsAddCommand(id)) {
    // Tested here as well as in the menu, since a command need not come from a menu that was just
    // updated. Nothing has changed at this point, so the toolbar is left alone.
    if (!CanAddRecord(id)) return true;
    OnAddRecord(id);
  } else if (IsBetween(id, kFirstDefaultMethod, kLastDefaultMethod)) {
    OnDefaultMethod(id);
  } else {
    return false;
  }
  if (m_Frame) m_Frame->UpdateToolBar();
  return true;
}

void CVARNUListView::OnProperties() {
  if (CanShowProperties()) CVARNUListCtrl::OnProperties();
}

void CVARNUListView::OnEdit() {
  if (!CanEdit()) return;
  CVARNURecord* entry = SingleSelectedEntry();
  if (!entry || IsDatumGroup(*entry)) return;
  const int row = GetSelectedItems().front();
  if (m_Document.EditRecord(*entry, !entry->IsEditable()) != framework::DialogResult::Ok) return;
  // The row still shows the name from before the edit, so equal texts mean that it can stay where
  // it is.
  if (entry->GetDisplayName() == GetItemText(row, 0)) return;
  // A renamed record moves to its place in the order.
  const CVARNURecordPtr share = entry->shared_from_this();
  // The menu must be read before DeleteRow, after which this number belongs to another row or
  // none.
  const MenuId menu = GetItemMenu(row);
  ClearSelection();
  DeleteRow(row);
  SelectItem(AppendEntry(share, menu));
}

// The copy gets the menu of the row it was made from and goes to its sorted place; the selection
// stays on the original. A null copy adds no row. The conditions are those under which UpdateMenu
// enables the item.
void CVARNUListView::OnDuplicate() {
  CVARNURecord* entry = SingleSelectedEntry();
  if (!entry || !entry->CanCopy() || entry->GetKindCode() == tEntryKind::NoDatumTransformation) return;
  const MenuId menu = GetItemMenu(GetSelectedItems().front());
  if (const CVARNURecordPtr copy = m_Document.DuplicateRecord(*entry)) AppendEntry(copy, menu);
  viewport()->update();
}

// Sums up the selection in one value: two hidden entries give AllHidden, a hidden and a visible
// one give Mixed, no entry gives Empty. An entry that may not be hidden also gives Mixed, which
// OnHide and UpdateMenu both refuse.
CVARNUListView::tHideState CVARNUListView::GetHideState() const {
  tHideState state = tHideState::Empty;
  for (CVARNURecord* entry : GetSelectedEntries()) {
    // Fixed are the missing datum transformation, a group that contains it, and the WGS 84
    // ellipsoid by its exact name. The cast comes after the kind test and relies on that kind code
    // belonging to CVARNUDatumGroupRecord.
    const bool fixed =
        entry->GetKindCode() == tEntryKind::NoDatumTransformation ||
        (IsDatumGroup(*entry) && static_cast<CVARNUDatumGroupRecord*>(entry)->FindNoTransformationMethod()) ||
        (entry->GetKindCode() == tEntryKind::Ellipsoid && entry->GetDisplayName() == kWgs84EllipsoidName);
    if (fixed) return tHideState::Mixed;
    const tHideState own = entry->IsHidden() ? tHideState::AllHidden : tHideState::AllVisible;
    if (state == tHideState::Empty) {
      state = own;
    } else if (state != own) {
      return tHideState::Mixed;
    }
  }
  return state;
}

// Works as a switch: hidden entries are shown again and visible ones hidden. GetHideState has made
// sure that all selected entries start alike, so one call goes in one direction. Unhiding is done
// record by record, while hiding is collected into a single document call that can be cancelled as
// a whole.
void CVARNUListView::OnHide() {
  const tHideState state = GetHideState();
  if (state == tHideState::Empty || state == tHideState::Mixed) return;
  const std::vector<int> rows = GetSelectedItems();
  std::vector<tGeolibDatabaseRecord*> toHide;
  CVARNUDatumGroupRecord* shownGroup = ShownDatumGroup();
  std::optional<bool> groupWasHidden;
  for (const int row : rows) {
    CVARNURecord* entry = GetItemRecord(row);
    // The state of the shown group is noted before its methods change, so that it can be compared
    // afterwards. It stays empty when no datum method is selected.
    if (!groupWasHidden && shownGroup && entry->GetKindGroup() == tKindGroup::DatumMethod) {
      groupWasHidden = shownGroup->IsHidden();
    }
    // Read once, before the members are touched, so that every member gets the same treatment even
    // if the group's own state follows from them.
    const bool hidden = entry->IsHidden();
    // For a datum group only the members are hidden or shown. A zone group goes through the
    // branches for its own record here and has its members handled in the block below.
    if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(entry)) {
      for (const auto& member : datumGroup->GetMembers()) {
        if (hidden) {
          m_Document.UnhideRecord(*member);
        } else {
          toHide.push_back(member->GetDatabaseRecord());
        }
      }
    } else if (hidden) {
      m_Document.UnhideRecord(*entry);
    } else {
      toHide.push_back(entry->GetDatabaseRecord());
    }
    if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(entry)) {
      for (const auto& member : zoneGroup->GetMembers()) {
        if (hidden) {
          m_Document.UnhideRecord(*member);
        } else {
          toHide.push_back(member->GetDatabaseRecord());
        }
      }
    }
  }
  auto result = CVARNUDoc2::tHideResult::Hidden;
  if (!toHide.empty()) {
    result = m_Document.HideRecords(toHide);
    // Leaving here loses nothing: there is something to hide only if all entries were visible, and
    // then nothing has been unhidden above.
    if (result == CVARNUDoc2::tHideResult::Cancelled) return;
  }
  bool methodChanged = false;
  bool groupChanged = false;
  // Goes from the last selected row to the first, so that a removal does not shift rows still to
  // come. With rows 2 and 5, removing 5 first leaves 2 in place; the other way round, 5 would have
  // become 4.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    CVARNURecord* entry = GetItemRecord(*row);
    if (entry->GetKindGroup() == tKindGroup::DatumMethod) methodChanged = true;
    if (IsDatumGroup(*entry) || entry->GetKindCode() == tEntryKind::ZoneGroup) groupChanged = true;
    // When hidden records are shown the row stays and only its image changes; otherwise the row
    // goes.
    if (m_Document.GetShowHidden()) {
      SetItemImage(*row, entry->GetListImage());
    } else {
      const QScopedValueRollback deleting(m_Deleting, true);
      SetItemSelected(*row, false);
      DeleteRecordItem(*row);
    }
  }
  if (m_Frame) {
    // The widest effect comes first. Hidden dependants can sit in other lists, so those are
    // refilled. A changed group reaches the member pane as the single selected entry, or as null
    // once its row is gone. A changed method matters to the group pane only if the group's own
    // hidden state has turned over.
    if (result == CVARNUDoc2::tHideResult::HiddenWithDependants) {
      m_Frame->UpdateAllViews(this, tViewHint::Refresh, m_Group);
    } else if (groupChanged) {
      m_Frame->UpdateAllViews(this, tViewHint::Refresh, SingleSelectedEntry());
    } else if (methodChanged && shownGroup && groupWasHidden && shownGroup->IsHidden() != *groupWasHidden) {
      m_Frame->UpdateAllViews(this, tViewHint::DatumGroupVisibilityChanged, shownGroup);
    }
  }
  if (!m_Document.GetShowHidden() && GetItemCount() > 0) {
    SelectItem(0);
    EnsureVisible(0);
  }
  OnSelectionFocus();
  m_Document.SetModifiedFlag(true);
}

// One system record in the selection is enough to refuse the deletion of all of it; so is an empty
// selection.
bool CVARNUListView::CanDelete() const {
  const std::vector<CVARNURecord*> entries = GetSelectedEntries();
  return !entries.empty() &&
         std::ranges::none_of(entries, [](const CVARNURecord* entry) { return entry->IsSystemRecord(); });
}

void CVARNUListView::OnDelete() {
  if (!CanDelete()) return;
  const std::vector<CVARNURecord*> entries = GetSelectedEntries();
  const CVARNUDatumGroupRecord* shownGroup = ShownDatumGroup();
  // Must be found out before the deletion, which changes the member count. It is true when as many
  // methods are selected as the group has, for instance 3 of 3; the count is that of the group,
  // not of the rows shown.
  const bool wholeGroup = entries.front()->GetKindGroup() == tKindGroup::DatumMethod && shownGroup &&
                          static_cast<int>(entries.size()) == shownGroup->GetMembers().GetSize();
  CVARNURecord* group = m_Group;
  // The rows hold their entries while the document takes them out of its lists.
  std::vector<CVARNURecordPtr> held;
  for (CVARNURecord* entry : entries) held.push_back(entry->shared_from_this());
  // False means that nothing is to be taken from the list, so the rows stay as they are.
  const bool deleted =
      entries.size() == 1 ? m_Document.DeleteRecord(*entries.front()) : m_Document.DeleteRecords(entries);
  if (!deleted) return;
  {
    // The rows' entries no longer have records: nothing may look at them on the way out.
    const QScopedValueRollback deleting(m_Deleting, true);
    const std::vector<int> rows = GetSelectedItems();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      SetItemSelected(*row, false);
      DeleteRecordItem(*row);
    }
  }
  // The group pane answers by dropping the group's row and announcing its new selection, which can
  // refill this list. For that reason the rows are counted afresh below.
  if (wholeGroup && m_Frame) m_Frame->UpdateAllViews(this, tViewHint::DatumGroupEmptied, group);
  if (GetItemCount() > 0) {
    SelectItem(0);
    EnsureVisible(0);
  }
  OnSelectionFocus();
}

// Removes and inserts the row after each successful rename, without comparing names as OnEdit
// does. The menu is read first, and the share keeps the record alive while no row holds it.
void CVARNUListView::OnRename() {
  CVARNURecord* entry = SingleSelectedEntry();
  if (!entry || !entry->IsUserDefined()) return;
  const int row = GetSelectedItems().front();
  const MenuId menu = GetItemMenu(row);
  if (!m_Document.RenameRecord(*entry)) return;
  const CVARNURecordPtr share = entry->shared_from_this();
  ClearSelection();
  DeleteRow(row);
  SelectItem(AppendEntry(share, menu));
}

void CVARNUListView::OnHiddenRecords() {
  // The flag belongs to the document and must be turned before the refill. As it holds for all
  // lists, the other panes are refilled too.
  m_Document.SetShowHidden(!m_Document.GetShowHidden());
  RefreshList();
  if (m_Frame) m_Frame->UpdateAllViews(this, tViewHint::HiddenRecordsShown, SingleSelectedEntry());
}

void CVARNUListView::OnRefresh() {
  const CWaitCursor wait;
  // This list is refilled first, so that the entry passed on is taken from the new rows. A group
  // pane thereby gives the member pane the group that is selected now.
  RefreshList();
  if (m_Frame) m_Frame->UpdateAllViews(this, tViewHint::Refresh, SingleSelectedEntry());
}

// Leaves added empty when the new record does not belong in this list, when the document made
// none, or when no suitable group is selected; the row handling at the end is then skipped.
// CanAddRecord has been asked by HandleCommand before.
void CVARNUListView::OnAddRecord(ControlId command) {
  CVARNURecordPtr added;
  MenuId menu = kRecordMenu;
  switch (m_ListMode) {
    case tListMode::Ellipsoids:
      added = m_Document.NewEllipsoid();
      break;
    case tListMode::DatumGroups:
      if (IsBetween(command, kFirstNewDatumGroup, kLastNewDatumGroup)) {
        added = m_Document.NewDatumGroup(static_cast<int>(command));
        menu = kDatumGroupMenu;
      } else if (auto* group = dynamic_cast<CVARNUDatumGroupRecord*>(SingleSelectedEntry());
                 group && m_Document.NewDatumMethod(group, static_cast<int>(command)) && m_Frame) {
        // The new method belongs to the member pane, so no row is added here; the hint makes that
        // pane refill. The method is made within the condition, where m_Frame is tested last, so
        // it is made even without a frame.
        m_Frame->UpdateAllViews(this, tViewHint::DatumGroupSelected, group);
      }
      break;
    case tListMode::DatumMethods:
      added = m_Document.NewDatumMethod(ShownDatumGroup(), static_cast<int>(command));
      menu = kDatumMethodMenu;
      break;
    case tListMode::GeoidModels:
      added = m_Document.NewGeoidModel();
      break;
    case tListMode::ZoneGroups:
      if (command == kAddNewItem) {
        added = m_Document.NewZoneGroup();
        menu = kZoneGroupMenu;
      } else if (auto* group = dynamic_cast<CVARNUZoneGroupRecord*>(SingleSelectedEntry());
                 group && m_Document.NewZone(*group, static_cast<int>(command)) && m_Frame) {
        // As with datum groups, the zone goes into the selected group and shows up in the member
        // pane, not in this list.
        m_Frame->UpdateAllViews(this, tViewHint::ZoneGroupSelected, group);
      }
      break;
    case tListMode::Zones:
      if (auto* group = dynamic_cast<CVARNUZoneGroupRecord*>(m_Group))
        added = m_Document.NewZone(*group, static_cast<int>(command));
      break;
    case tListMode::Sites:
      added = m_Document.NewSite(static_cast<int>(command));
      break;
    case tListMode::Nothing:
      break;
  }
  if (!added) return;
  const int row = AppendEntry(added, menu);
  ClearSelection();
  SelectItem(row);
  EnsureVisible(row);
  if (GetItemCount() == 1) UpdateItemMenu();
  viewport()->update();
}

// A datum group takes one transformation of each kind, so a kind that is present already is
// refused. So are a null group, an entry that is no datum group and a command that stands for no
// kind.
bool CVARNUListView::CanAddDatumMethod(const CVARNURecord* group, ControlId command) const {
  const auto* datumGroup = dynamic_cast<const CVARNUDatumGroupRecord*>(group);
  const tEntryKind kind = DatumMethodKindOfCommand(static_cast<int>(command));
  return datumGroup && kind != tEntryKind::None && !datumGroup->FindMethodOfKind(kind);
}

// In the list of datum groups, a new group can be made at any time, while another command needs a
// single selected group that lacks the kind. In the list of zone groups, a zone needs a single
// selected group. Ellipsoids, geoid models, zones and sites take any add command.
bool CVARNUListView::CanAddRecord(ControlId command) const {
  switch (m_ListMode) {
    case tListMode::DatumGroups:
      return IsBetween(command, kFirstNewDatumGroup, kLastNewDatumGroup) ||
             CanAddDatumMethod(SingleSelectedEntry(), command);
    case tListMode::DatumMethods:
      return CanAddDatumMethod(m_Group, command);
    case tListMode::ZoneGroups:
      return command == kAddNewItem || SingleSelectedEntry() != nullptr;
    case tListMode::Nothing:
      return false;
    default:
      return true;
  }
}

// Needs exactly one selected datum group. If it has no method of the wanted kind, the default
// stays and the document is not marked as modified.
void CVARNUListView::OnDefaultMethod(ControlId command) {
  auto* group = dynamic_cast<CVARNUDatumGroupRecord*>(SingleSelectedEntry());
  if (!group) return;
  if (const CVARNUDatumMethodRecord* member = group->FindMethodOfKind(DefaultMethodKind(command))) {
    group->SetDefaultMethod(*member);
    m_Document.SetModifiedFlag(true);
  }
}

// Repeats the conditions of the handlers, so a condition changed in one place must be changed in
// the other. Otherwise an enabled item would do nothing, or a possible action would be greyed.
void CVARNUListView::UpdateMenu(platform::Menu& menu) const {
  const CVARNURecord* single = SingleSelectedEntry();
  const int selected = GetSelectedCount();
  menu.EnableItem(kProperties, CanShowProperties());
  OnUpdateProperties(menu);
  OnUpdateEdit(menu);
  menu.EnableItem(kDuplicate,
                  single && single->CanCopy() && single->GetKindCode() != tEntryKind::NoDatumTransformation);
  const tHideState hide = GetHideState();
  menu.EnableItem(kHide, hide == tHideState::AllHidden || hide == tHideState::AllVisible);
  if (QAction* item = menu.FindItem(kHide)) {
    item->setCheckable(true);
    // The check mark shows that the selection is hidden; choosing the checked item shows it again.
    item->setChecked(hide == tHideState::AllHidden);
  }
  menu.EnableItem(kDelete, selected > 0 && CanDelete());
  menu.EnableItem(kRename, single && single->IsUserDefined());
  menu.EnableItem(kHiddenRecords, true);
  if (QAction* item = menu.FindItem(kHiddenRecords)) {
    item->setCheckable(true);
    item->setChecked(m_Document.GetShowHidden());
  }
  menu.EnableItem(kRefresh, true);
  menu.EnableItem(kCopy, CanCopy());
  menu.EnableItem(kPaste, CanPasteData(QApplication::clipboard()->mimeData()));
  OnUpdateAddRecord(menu);
  OnUpdateDefaultMethod(menu);
}

// Touches only the items that IsAddCommand knows. In a member list the group is m_Group, since the
// selected rows there are its methods; elsewhere it is the single selected entry.
void CVARNUListView::OnUpdateAddRecord(platform::Menu& menu) const {
  for (QAction* item : menu.Items()) {
    const ControlId command = platform::Menu::CommandOf(*item);
    if (IsAddCommand(command)) item->setEnabled(CanAddRecord(command));
  }
  // A full group takes no more transformations: the whole submenu greys.
  const auto* group = dynamic_cast<const CVARNUDatumGroupRecord*>(
      m_ListMode == tListMode::DatumMethods ? m_Group : SingleSelectedEntry());
  // This item serves as the way to its submenu: the parent of the action is the QMenu, whose own
  // action is the entry in the menu above. It must therefore stay in the submenu that is to be
  // greyed.
  if (QAction* molodensky = menu.FindItem(ControlId{32782}); molodensky && group && group->IsFull()) {
    if (auto* submenu = dynamic_cast<QMenu*>(molodensky->parent())) submenu->menuAction()->setEnabled(false);
  }
}

void CVARNUListView::OnUpdateDefaultMethod(platform::Menu& menu) const {
  const auto* group = dynamic_cast<const CVARNUDatumGroupRecord*>(SingleSelectedEntry());
  // With fewer than two transformations there is no choice to make, so the items and their submenu
  // are greyed.
  const bool choosable = group && group->GetMembers().GetSize() >= 2;
  for (int id = static_cast<int>(kFirstDefaultMethod); id <= static_cast<int>(kLastDefaultMethod); ++id) {
    QAction* item = menu.FindItem(ControlId{id});
    if (!item) continue;
    const CVARNUDatumMethodRecord* member =
        choosable ? group->FindMethodOfKind(DefaultMethodKind(ControlId{id})) : nullptr;
    item->setEnabled(member != nullptr);
    item->setCheckable(true);
    // Compares the member objects themselves. Which one is the default is asked for the document's
    // block version, so the mark can depend on it.
    item->setChecked(member && member == group->GetDefaultMethod(m_Document.GetCSIBVersion()));
    if (!choosable) {
      if (auto* submenu = dynamic_cast<QMenu*>(item->parent())) submenu->menuAction()->setEnabled(false);
    }
  }
}

// The point is in viewport coordinates. Beside the rows, indexAt gives row -1 and the background
// menu of the list is used.
void CVARNUListView::ShowMenuAt(const QPoint& point) {
  const int row = indexAt(point).row();
  MenuId menuId = m_BackgroundMenu;
  if (row >= 0) {
    // A click on a row that is already selected keeps the whole selection, so that the command
    // applies to all of it. A click on another row drops the old selection first.
    if (!GetSelectedItems().empty() && !selectionModel()->isRowSelected(row, QModelIndex())) ClearSelection();
    SelectItem(row);
    setCurrentIndex(model()->index(row, 0));
    EnsureVisible(row);
    menuId = GetItemMenu(row);
  } else {
    setFocus();
  }
  if (!menuId) return;
  platform::Menu menu(menuId);
  UpdateMenu(menu);
  if (m_Frame) m_Frame->UpdateFrameCommands(menu);
  if (const auto command = menu.Choose(viewport()->mapToGlobal(point))) {
    if (m_Frame) {
      // The view is made active before the command is sent, so that the frame finds the pane the
      // menu belongs to. Without a frame the view carries out the command itself.
      m_Frame->SetActiveView(this);
      m_Frame->SendCommand(*command);
    } else {
      HandleCommand(Command{*command});
    }
  }
}

void CVARNUListView::mousePressEvent(QMouseEvent* event) {
  // A right press does not go to the base class, so the selection is left to ShowMenuAt.
  if (event->button() != Qt::RightButton) {
    CVARNUListCtrl::mousePressEvent(event);
    return;
  }
  if (m_Frame) m_Frame->SetActiveView(this);
  // Qt sends a context menu event for a right click as well. The flag makes contextMenuEvent drop
  // that one, and it is set first because the menu can process events while it is open.
  m_MenuShownByPress = true;
  ShowMenuAt(event->position().toPoint());
}

void CVARNUListView::contextMenuEvent(QContextMenuEvent* event) {
  // Clears the flag while reading it, so a single event is dropped. A request from the keyboard
  // finds the flag clear and opens the menu.
  if (std::exchange(m_MenuShownByPress, false)) return;
  ShowMenuAt(viewport()->mapFromGlobal(event->globalPos()));
}

void CVARNUListView::mouseDoubleClickEvent(QMouseEvent* event) {
  CVARNUListCtrl::mouseDoubleClickEvent(event);
  // Datum groups are left out here and in keyPressEvent, so neither a double click nor Enter opens
  // properties for them. A double click beside the rows does nothing more than the base class
  // does.
  if (event->button() == Qt::LeftButton && m_ListMode != tListMode::DatumGroups &&
      indexAt(event->position().toPoint()).isValid()) {
    OnProperties();
  }
}

void CVARNUListView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_ListMode != tListMode::DatumGroups) {
    OnProperties();
    return;
  }
  CVARNUListCtrl::keyPressEvent(event);
}

// A single missing datum transformation in the selection blocks the copying of all of it. Dragging
// is held to the same rule in startDrag.
bool CVARNUListView::CanCopy() const {
  const std::vector<CVARNURecord*> entries = GetSelectedEntries();
  return !entries.empty() && std::ranges::none_of(entries, [](const CVARNURecord* entry) {
    return entry->GetKindCode() == tEntryKind::NoDatumTransformation;
  });
}

void CVARNUListView::OnCopy() {
  if (CanCopy()) CopyRecords(m_Document, GetSelectedEntries());
}

// The names must match those that PasteData asks for in the same mode: a format listed only here
// would be offered for pasting but not read. Some lists take a second kind, such as sites, which
// accept zones and have them turned into sites.
QStringList CVARNUListView::AcceptedFormats() const {
  switch (m_ListMode) {
    case tListMode::Ellipsoids:
      return {"VARNUEllipsoid"};
    case tListMode::DatumGroups:
      return {"VARNUDatumMethod", "VARNUDatumGroup"};
    case tListMode::DatumMethods:
      return {"VARNUDatumMethod"};
    case tListMode::GeoidModels:
      return {"VARNUGeoid"};
    case tListMode::ZoneGroups:
      return {"VARNUZoneGroup", "VARNUZone"};
    case tListMode::Zones:
      return {"VARNUZone"};
    case tListMode::Sites:
      return {"VARNUSite", "VARNUZone"};
    case tListMode::Nothing:
      break;
  }
  return {};
}

// The data must carry a version block that the document accepts and at least one format of the
// present list. Menu, drag and drop all ask here, so they agree on what can be pasted. Null data
// is refused.
bool CVARNUListView::CanPasteData(const QMimeData* data) const {
  if (!data || !data->hasFormat(MimeTypeOf(kVersionFormat))) return false;
  if (!m_Document.AcceptsVersionBlock(data->data(MimeTypeOf(kVersionFormat)))) return false;
  const QStringList formats = AcceptedFormats();
  return std::ranges::any_of(formats, [data](const QString& format) { return data->hasFormat(MimeTypeOf(format)); });
}

// Null when the mouse is over no row and for a paste from the clipboard; the document then gets no
// target group.
CVARNURecord* CVARNUListView::DropTargetEntry() const {
  return m_DropTargetItem >= 0 ? GetItemRecord(m_DropTargetItem) : nullptr;
}

// Expects data that CanPasteData has accepted, which is why modes with a single format read their
// block without asking. Returns false and leaves the lists alone when the document took nothing.
bool CVARNUListView::PasteData(const QMimeData& data) {
  const CWaitCursor wait;
  const auto has = [&data](const char* format) { return data.hasFormat(MimeTypeOf(format)); };
  const auto block = [&data](const char* format) { return data.data(MimeTypeOf(format)); };
  bool pasted = false;
  bool refreshAll = false;
  switch (m_ListMode) {
    case tListMode::Ellipsoids:
      pasted = m_Document.PasteRecords(*m_Document.GetListOf(tKindGroup::Ellipsoid), block("VARNUEllipsoid"));
      break;
    case tListMode::DatumGroups:
      // Methods are tried before groups, so data that carries both is pasted as methods, into the
      // group under the mouse if there is one. Group data is pasted without a target.
      if (has("VARNUDatumMethod")) {
        pasted = m_Document.PasteDatumMethods(block("VARNUDatumMethod"),
                                              dynamic_cast<CVARNUDatumGroupRecord*>(DropTargetEntry()));
      } else if (has("VARNUDatumGroup")) {
        pasted = m_Document.PasteDatumMethods(block("VARNUDatumGroup"), nullptr);
      }
      refreshAll = true;
      break;
    case tListMode::DatumMethods:
      pasted = m_Document.PasteDatumMethods(block("VARNUDatumMethod"), ShownDatumGroup());
      break;
    case tListMode::GeoidModels:
      pasted = m_Document.PasteRecords(*m_Document.GetListOf(tKindGroup::Geoid), block("VARNUGeoid"));
      break;
    case tListMode::ZoneGroups:
      if (has("VARNUZoneGroup")) {
        pasted =
            m_Document.PasteDependantRecords(*m_Document.GetListOf(tKindGroup::ZoneGroup), block("VARNUZoneGroup"));
        refreshAll = true;
      } else if (has("VARNUZone")) {
        pasted = m_Document.PasteZones(block("VARNUZone"), dynamic_cast<CVARNUZoneGroupRecord*>(DropTargetEntry()));
      }
      break;
    case tListMode::Zones:
      pasted = m_Document.PasteZones(block("VARNUZone"), dynamic_cast<CVARNUZoneGroupRecord*>(m_Group));
      break;
    case tListMode::Sites:
      if (has("VARNUSite")) {
        pasted = m_Document.PasteDependantRecords(*m_Document.GetListOf(tKindGroup::Site), block("VARNUSite"));
      } else if (has("VARNUZone")) {
        pasted = m_Document.PasteZonesAsSites(block("VARNUZone"));
      }
      break;
    case tListMode::Nothing:
      break;
  }
  if (!pasted) return false;
  // Pasted groups bring members with them, so the other panes must be refilled as well; otherwise
  // this list is enough.
  if (refreshAll) {
    OnRefresh();
  } else {
    RefreshList();
  }
  return true;
}

void CVARNUListView::OnPaste() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  // Clears any row left from a drag, so that a paste by command is not sent into a group the mouse
  // once passed over.
  m_DropTargetItem = -1;
  if (CanPasteData(data)) (void)PasteData(*data);
}

// Several rows give a picture of their outlines, and BuildFromSelection works out the hot spot
// from the drag point. One row gives its icon, held at the top left corner. Without a current row
// the picture is null and hotSpot keeps the caller's value.
QPixmap CVARNUListView::DragPicture(const QPoint& dragPoint, QPoint& hotSpot) const {
  if (GetSelectedCount() > 1) {
    CDragImages outlines;
    outlines.BuildFromSelection(*this, dragPoint);
    return outlines.Picture(hotSpot);
  }
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {};
  hotSpot = {};
  return model()->data(current, Qt::DecorationRole).value<QIcon>().pixmap(iconSize());
}

// Takes the place of Qt's own drag, which would offer the model's data instead of the records. The
// drag point is the mouse position in viewport coordinates, as the outlines need it.
void CVARNUListView::startDrag(Qt::DropActions /*actions*/) {
  const std::vector<CVARNURecord*> entries = GetSelectedEntries();
  if (entries.empty() || !CanCopy()) return;
  QPoint hotSpot;
  const QPixmap picture = DragPicture(viewport()->mapFromGlobal(QCursor::pos()), hotSpot);
  DragRecords(*this, m_Document, entries, picture, hotSpot);
}

// Refusing here also ends the matter for this drag, as Qt sends move and drop events only after an
// accepted enter.
void CVARNUListView::dragEnterEvent(QDragEnterEvent* event) {
  if (CanPasteData(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// An invalid QColor means no colour of its own for the row. The test for row >= 0 keeps -1, which
// stands for no target, from matching.
QColor CVARNUListView::GetItemBackColor(int row) const {
  return row >= 0 && row == m_DropTargetItem ? palette().color(QPalette::Highlight).lighter(kDropHighlightLightness)
                                             : QColor();
}

void CVARNUListView::dragMoveEvent(QDragMoveEvent* event) {
  // The target is worked out anew on each move and kept only in the two group lists, where the row
  // under the mouse can receive the data. Beside the rows it becomes -1 again. The old value is
  // compared so that the list is repainted only when the target changes.
  const int before = std::exchange(m_DropTargetItem, -1);
  if (m_ListMode == tListMode::DatumGroups || m_ListMode == tListMode::ZoneGroups) {
    m_DropTargetItem = indexAt(event->position().toPoint()).row();
  }
  if (before != m_DropTargetItem) viewport()->update();
  if (CanPasteData(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// Without this the tint would stay on the last row after the mouse has left the pane.
void CVARNUListView::dragLeaveEvent(QDragLeaveEvent* event) {
  m_DropTargetItem = -1;
  viewport()->update();
  event->accept();
}

void CVARNUListView::dropEvent(QDropEvent* event) {
  if (CanPasteData(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    (void)PasteData(*event->mimeData());
  } else {
    event->ignore();
  }
  // Cleared only after PasteData, which finds the receiving group through it, and also when the
  // drop was refused. The repaint then removes the tint.
  m_DropTargetItem = -1;
  viewport()->update();
}

}  // namespace csmanager
