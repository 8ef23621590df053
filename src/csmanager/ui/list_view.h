#pragma once

#include <vector>

#include "cscore/ui/record_list_ctrl.h"
#include "csmanager/list_modes.h"

class QMimeData;

namespace platform {
class Menu;
}

namespace csmanager {

class CMainFrame;
class CVARNUDoc2;

/// One pane of the manager's window: the records of one kind of the open database, or the members of one group,
/// sorted by name. It carries the commands that act on the selected records, their menus, dragging and dropping,
/// and keeps the member pane in step with the group chosen in the group pane.
class CVARNUListView : public CVARNUListCtrl {
 public:
  CVARNUListView(CVARNUDoc2& document, CMainFrame* frame);
  ~CVARNUListView() override;

  /// Lists the records of the mode; the member modes list the group's members and nothing without a group.
  void SetListMode(tListMode mode, CVARNURecord* group);
  tListMode GetListMode() const { return m_ListMode; }
  CVARNURecord* GetGroup() const { return m_Group; }
  /// Lists again in the same mode, keeping the selected records selected by their names.
  void RefreshList();
  /// Selects the first row of exactly that name; false when there is none.
  bool SelectItemByName(const QString& name, bool clearSelectionFirst);
  /// Selects the first row when nothing is, and gives the window's Item menu the rows' menu.
  void UpdateItemMenu();
  /// The records of the selected rows, a group's members included; the number of selected rows.
  int GetSelectedDatabaseRecords(std::vector<tGeolibDatabaseRecord*>& records) const;
  std::vector<CVARNURecord*> GetSelectedEntries() const;
  int GetSelectedCount() const { return static_cast<int>(GetSelectedItems().size()); }

  /// What another pane or the document tells this one.
  void OnUpdate(tViewHint hint, CVARNURecord* entry);

  /// True when the pane carries the command and did it.
  bool HandleCommand(const Command& command);
  bool CarriesCommand(ControlId command) const;
  /// Enables, disables and checks the pane's commands in a menu.
  void UpdateMenu(platform::Menu& menu) const;

  /// Whether the data can be pasted here: its version block must be the database's, and it must carry records of a
  /// kind that the list takes.
  bool CanPasteData(const QMimeData* data) const;
  /// Pastes into the list; a group list pastes into the group under a drop, when there is one.
  bool PasteData(const QMimeData& data);
  /// The group under a drag shows that the records would go into it.
  QColor GetItemBackColor(int row) const override;
  /// What follows the pointer in a drag that began at `dragPoint` of the viewport: the icon of one record, or the
  /// outlines of several; `hotSpot` is the pointer's place in it.
  QPixmap DragPicture(const QPoint& dragPoint, QPoint& hotSpot) const;

 protected:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  MenuId ItemMenuOfMode() const;
  int SortedPosition(const QString& name) const;
  int AppendEntry(const CVARNURecordPtr& entry, MenuId menu);
  void FillMode(tListMode mode, CVARNURecord* group);
  CVARNURecord* SingleSelectedEntry() const;
  void ShowMenuAt(const QPoint& point);
  void OnSelectionFocus();
  /// Takes rows away without the selection's notices, which would see rows whose entries are gone.
  void DeleteRow(int row);
  void DeleteAllRows();
  CVARNUDatumGroupRecord* ShownDatumGroup() const;

  void OnProperties();
  void OnEdit();
  void OnDuplicate();
  void OnHide();
  void OnDelete();
  void OnRename();
  void OnHiddenRecords();
  void OnRefresh();
  void OnAddRecord(ControlId command);
  void OnDefaultMethod(ControlId command);
  void OnCopy();
  void OnPaste();
  bool CanCopy() const;
  /// The formats that the list takes, in the order in which it looks for them.
  QStringList AcceptedFormats() const;
  CVARNURecord* DropTargetEntry() const;

  enum class tHideState { Empty, AllHidden, AllVisible, Mixed };
  tHideState GetHideState() const;
  bool CanAddRecord(ControlId command) const;
  bool CanAddDatumMethod(const CVARNURecord* group, ControlId command) const;
  void OnUpdateAddRecord(platform::Menu& menu) const;
  void OnUpdateDefaultMethod(platform::Menu& menu) const;
  bool CanDelete() const;

  CVARNUDoc2& m_Document;
  CMainFrame* m_Frame;
  tListMode m_ListMode = tListMode::Nothing;
  CVARNURecord* m_Group = nullptr;
  MenuId m_BackgroundMenu;
  bool m_MenuShownByPress = false;
  bool m_Deleting = false;
  /// The row of a group list that a drag is over; -1 for none.
  int m_DropTargetItem = -1;
};

}  // namespace csmanager
