/*
 * Gives Qt's list widget index-based calls and reports the surveyor's selections and double clicks
 * to the parent. Deleting, clearing and selecting by the program run with the signals blocked, so
 * they raise no Select notification. A layout can fill the list with texts and values; the
 * wrapping variant takes no selection.
 */
#include "framework/ui/controls/list_box.h"

#include <QScroller>

#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {

CEasyListBox::CEasyListBox() : Window(this, WindowKind::ListBox) {
  setTextElideMode(Qt::ElideNone);
  setVerticalScrollMode(ScrollPerPixel);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  // What the program does is done with the signals blocked.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { Notify(Notification::Select, GetCurSel()); });
  connect(this, &QListWidget::doubleClicked, this,
          [this](const QModelIndex& index) { Notify(Notification::DoubleClick, index.row()); });
}

int CEasyListBox::InsertString(int index, const QString& text) {
  // An index past the end is refused with -1, while a negative one appends.
  if (index > count()) return -1;
  if (index < 0) index = count();
  insertItem(index, text);
  return index;
}

int CEasyListBox::DeleteString(int index) {
  // Cleared first, since Qt would otherwise pass the selection on to a neighbouring entry.
  if (index == GetCurSel()) SetCurSel(-1);
  const QSignalBlocker quiet(this);
  // takeItem hands over the entry, or null for an index that does not exist, which delete accepts.
  delete takeItem(index);
  return count();
}

void CEasyListBox::ResetContent() {
  const QSignalBlocker quiet(this);
  clear();
}

int CEasyListBox::GetCurSel() const {
  // Asks for the selection and not the current row, which Qt can keep while nothing is selected.
  return selectedItems().isEmpty() ? -1 : row(selectedItems().front());
}

void CEasyListBox::SetCurSel(int index) {
  const QSignalBlocker quiet(this);
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

QString CEasyListBox::GetText(int index) const {
  return item(index) ? item(index)->text() : QString();
}

Param CEasyListBox::GetItemData(int index) const {
  return item(index) ? item(index)->data(Qt::UserRole).toLongLong() : -1;
}

void CEasyListBox::SetItemData(int index, Param data) {
  if (item(index)) item(index)->setData(Qt::UserRole, data.As<qlonglong>());
}

QSize CEasyListBox::sizeHint() const {
  return {4 * kRowHeight, 3 * kRowHeight};
}

void CEasyListBox::ApplyLayout(const LayoutNode& node) {
  if (node.Flag("multiple")) setSelectionMode(MultiSelection);
  // Entries in the layout replace the earlier ones; a layout without entries leaves the list as it
  // is.
  if (!node.children.empty()) ResetContent();
  for (const LayoutNode& entry : node.children) SetItemData(AddString(entry.Text("text")), entry.Number("value"));
}

CWordWrapListBox::CWordWrapListBox() {
  setWordWrap(true);
  setResizeMode(Adjust);
  setSelectionMode(NoSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetTabStop(false);
}

void DDX_WordWrapListBox(CDataExchange& dx, ControlId id, CWordWrapListBox& list) {
  DDX_Control(dx, id, list);
  dx.PrepareCtrl(id);
}

}  // namespace framework
