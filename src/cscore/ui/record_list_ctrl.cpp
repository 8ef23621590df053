/*
 * Shows record entries as rows and runs the Properties and Edit commands on a single selected one.
 * Each row points to an item in m_Items that holds its entry, owning document and menu; m_Items
 * owns these items, so rows and items must be added and removed together through the functions
 * here. The functions that add lists pass the document's visible entries to Fill. The commands go
 * from the selection through the row's item to the owner's EditRecord.
 */
#include "cscore/ui/record_list_ctrl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "platform/ui/menu.h"

namespace cscore {
namespace {

constexpr int kKindImages = 24;
constexpr std::uint32_t kFirstDatumGroupKind = 0x30000000;
constexpr std::uint32_t kLastDatumGroupKind = 0x3FFFFFFF;
constexpr std::uint32_t kFirstNewProjectionKind = 0x60000012;

bool IsDatumGroup(const CVARNURecord& entry) {
  const auto kind = static_cast<std::uint32_t>(entry.GetKindCode());
  // Both bounds are inclusive, so the kinds are those with 3 as the top hex digit: 0x30000005 is a
  // datum group, 0x40000000 is not.
  return kind >= kFirstDatumGroupKind && kind <= kLastDatumGroupKind;
}

}  // namespace

CVARNUListCtrl::CVARNUListCtrl() {
  // Image 0 belongs to entries that no list shows; each kind has four after it.
  AddIcon(QIcon());
  // Icon ids and image numbers run together from 1 to 24, which the empty icon at 0 makes
  // possible.
  for (unsigned image = 1; image <= kKindImages; ++image) AddIcon(IconId{image});
}

CVARNUListCtrl::~CVARNUListCtrl() = default;

int CVARNUListCtrl::InsertRecordItem(int position, CVARNURecordPtr entry, CVARNUDoc* owner, MenuId menu) {
  if (!entry) return -1;
  const int row = InsertItem(position, entry->GetDisplayName(), entry->GetListImage());
  if (row < 0) return row;
  // Each item has its own allocation, so the address that the row keeps stays valid when m_Items
  // grows.
  m_Items.push_back(std::make_unique<tItemData>(tItemData{menu, std::move(entry), owner}));
  SetItemData(row, m_Items.back().get());
  return row;
}

// Null for a negative row, which the getters below turn into a null entry, a null owner or menu 0.
const CVARNUListCtrl::tItemData* CVARNUListCtrl::DataOf(int row) const {
  return row < 0 ? nullptr : GetItemData(row).As<const tItemData*>();
}

CVARNURecord* CVARNUListCtrl::GetItemRecord(int row) const {
  const tItemData* data = DataOf(row);
  return data ? data->m_Entry.get() : nullptr;
}

CVARNUDoc* CVARNUListCtrl::GetItemOwner(int row) const {
  const tItemData* data = DataOf(row);
  return data ? data->m_Owner : nullptr;
}

MenuId CVARNUListCtrl::GetItemMenu(int row) const {
  const tItemData* data = DataOf(row);
  return data ? data->m_MenuId : MenuId{};
}

MenuId CVARNUListCtrl::MenuAtPoint(const QPoint& point) const {
  // A point off the rows gives an invalid index, whose row is -1, and so menu 0.
  return GetItemMenu(indexAt(point).row());
}

void CVARNUListCtrl::OnDeleteItem(int row) {
  const tItemData* data = DataOf(row);
  // Items are matched by address alone, so a row without data erases nothing.
  std::erase_if(m_Items, [data](const std::unique_ptr<tItemData>& item) { return item.get() == data; });
}

void CVARNUListCtrl::DeleteRecordItem(int row) {
  // The item goes first, while the row can still lead to it; once the row is deleted, the same
  // number may mean the next one.
  OnDeleteItem(row);
  DeleteItem(row);
}

void CVARNUListCtrl::DeleteAllRecordItems() {
  DeleteAllItems();
  m_Items.clear();
}

// A datum group is represented by its default method for the owner's version, or for 1.1 when the
// row has no owner. The result may be null, which the callers test. The cast relies on
// IsDatumGroup having matched the kind.
CVARNURecord* CVARNUListCtrl::PropertiesEntry(int row) const {
  CVARNURecord* entry = GetItemRecord(row);
  if (!entry || !IsDatumGroup(*entry)) return entry;
  const CVARNUDoc* owner = GetItemOwner(row);
  return static_cast<CVARNUDatumGroupRecord*>(entry)->GetDefaultMethod(owner ? owner->GetCSIBVersion() : 1.1);
}

bool CVARNUListCtrl::CanShowProperties() const {
  const std::vector<int> selected = GetSelectedItems();
  if (selected.size() != 1) return false;
  const CVARNURecord* entry = PropertiesEntry(selected.front());
  return entry && entry->HasDatabaseRecord();
}

bool CVARNUListCtrl::CanEdit() const {
  const std::vector<int> selected = GetSelectedItems();
  if (selected.size() != 1) return false;
  const CVARNURecord* entry = GetItemRecord(selected.front());
  return entry && entry->IsEditable();
}

void CVARNUListCtrl::UpdateCommand(platform::Menu& menu, ControlId command, bool enabled) {
  menu.EnableItem(command, enabled);
  const std::vector<QAction*> items = menu.Items();
  // The command becomes the menu's default action only when it is the first item, and it does so
  // even if disabled.
  if (!items.empty() && platform::Menu::CommandOf(*items.front()) == command) menu.setDefaultAction(items.front());
}

void CVARNUListCtrl::OnUpdateProperties(platform::Menu& menu) const {
  UpdateCommand(menu, kPropertiesCommand, CanShowProperties());
}

void CVARNUListCtrl::OnUpdateEdit(platform::Menu& menu) const {
  UpdateCommand(menu, kEditCommand, CanEdit());
}

void CVARNUListCtrl::OnProperties() {
  const std::vector<int> selected = GetSelectedItems();
  if (selected.size() != 1) return;
  CVARNURecord* entry = PropertiesEntry(selected.front());
  CVARNUDoc* owner = GetItemOwner(selected.front());
  // Opens the entry in the mode that EditSelectedRecord uses for entries that are not editable.
  if (entry && owner) (void)owner->EditRecord(*entry, true);
}

void CVARNUListCtrl::EditSelectedRecord() {
  const std::vector<int> selected = GetSelectedItems();
  if (selected.size() != 1) return;
  const int row = selected.front();
  CVARNURecord* entry = GetItemRecord(row);
  CVARNUDoc* owner = GetItemOwner(row);
  // Datum groups are turned away here, whereas Properties goes on to their default method.
  if (!entry || !owner || IsDatumGroup(*entry)) return;
  if (owner->EditRecord(*entry, !entry->IsEditable()) != framework::DialogResult::Ok) return;
  // Column 0 still holds the name from when the row was inserted, so a difference means that the
  // edit renamed the record.
  if (entry->GetDisplayName() == GetItemText(row, 0)) return;
  // A renamed record goes to the top, where the surveyor sees it.
  const tItemData data = *DataOf(row);
  ClearSelection();
  // This frees the row's item, so the insertion below must work from the copy, which also holds on
  // to the entry.
  DeleteRecordItem(row);
  InsertRecordItem(0, data.m_Entry, data.m_Owner, data.m_MenuId);
}

void CVARNUListCtrl::Fill(const CVARNURecordArray& entries, CVARNUDoc& owner, MenuId menu) {
  // Positions start at 0 on each call, so a second fill places its entries, in their own order,
  // ahead of the rows already there.
  for (int index = 0; index < entries.GetSize(); ++index) InsertRecordItem(index, entries.Share(index), &owner, menu);
}

void CVARNUListCtrl::AddRecordList(const CVARNURecordArray& entries, CVARNUDoc& owner, MenuId menu) {
  CVARNURecordArray visible;
  owner.GetVisibleRecords(entries, visible, false);
  Fill(visible, owner, menu);
}

void CVARNUListCtrl::AddDatumGroups(CVARNUDoc& owner, MenuId menu) {
  // The groups take the document's version before the visible ones are gathered, so that the rows
  // are made from groups already in that version.
  for (const auto& group : owner.GetDatumGroups()) {
    (void)static_cast<CVARNUDatumGroupRecord&>(*group).SetCSIBVersion(owner.GetCSIBVersion());
  }
  CVARNURecordArray visible;
  owner.GetVisibleDatumGroups(visible, false, false);
  Fill(visible, owner, menu);
}

void CVARNUListCtrl::AddGroupMembers(const CVARNURecordArray& members, CVARNUDoc& owner, MenuId menu,
                                     std::optional<std::uint32_t> options) {
  CVARNURecordArray shown;
  for (const auto& member : members) {
    // Without options the kind is not tested, but visibility still decides below.
    if (options && !IsKindListed(*member, *options)) continue;
    owner.AddIfVisible(member, shown, false);
  }
  Fill(shown, owner, menu);
}

bool CVARNUListCtrl::IsKindListed(const CVARNURecord& entry, std::uint32_t options) {
  // The kind is compared unsigned, so a code with its top bit set counts as high, not negative.
  // For example, 0x60000011 is listed whatever the options, while 0x60000012 needs
  // kListNewProjections.
  return static_cast<std::uint32_t>(entry.GetKindCode()) < kFirstNewProjectionKind || (options & kListNewProjections);
}

void CVARNUListCtrl::mousePressEvent(QMouseEvent* event) {
  CListCtrlEx::mousePressEvent(event);
  if (event->button() != Qt::RightButton) return;
  const MenuId menu = MenuAtPoint(event->position().toPoint());
  // Assigned on each right press, so that one off the rows clears what an earlier press left
  // behind.
  m_MenuShownByPress = static_cast<bool>(menu);
  if (!menu) return;
  setFocus();
  ShowContextMenu(menu, event->position().toPoint());
}

void CVARNUListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // The press has shown the menu already; one from the keyboard names no row.
  const bool shown = std::exchange(m_MenuShownByPress, false);
  if (shown || event->reason() != QContextMenuEvent::Mouse) return;
  // Reached when the press opened no menu. The position is mapped to the viewport, in whose
  // coordinates rows are looked up and the menu is placed.
  const QPoint point = viewport()->mapFromGlobal(event->globalPos());
  if (const MenuId menu = MenuAtPoint(point)) {
    setFocus();
    ShowContextMenu(menu, point);
  }
}

}  // namespace cscore
