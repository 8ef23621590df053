#include "framework/ui/controls/combo_box.h"

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "platform/resources.h"
#include "platform/ui/drop_down.h"
#include "platform/ui/icons.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kShortestCharacters = 4;
constexpr int kMostVisibleEntries = 10;
constexpr int kListPadding = 44;  // The entry's margins and a scroll bar.
constexpr int kArrowInset = 6;

}  // namespace

CCustomComboBox::CCustomComboBox() : Window(this, WindowKind::ComboBox) {
  setItemDelegate(new QStyledItemDelegate(this));  // The usual one ignores the style sheet.
  setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(kShortestCharacters);
  setMaxVisibleItems(kMostVisibleEntries);
  setInsertPolicy(NoInsert);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QComboBox::activated, this, [this](int index) { Notify(Notification::Select, index); });
}

int CCustomComboBox::AddString(TextId text) {
  return AddString(LoadResource(text));
}

int CCustomComboBox::AddStringWithData(const QString& text, Param data) {
  const int index = AddString(text);
  SetItemData(index, data);
  return index;
}

int CCustomComboBox::AddStringWithData(TextId text, Param data) {
  return AddStringWithData(LoadResource(text), data);
}

int CCustomComboBox::InsertString(int index, const QString& text) {
  if (index > count()) return -1;
  if (index < 0) index = count();
  const bool unselected = currentIndex() < 0;
  const QString typed = currentText();
  FitDroppedWidth(text);
  insertItem(index, text);
  if (unselected && currentIndex() >= 0) {
    setCurrentIndex(-1);
    setEditText(typed);
  }
  return index;
}

void CCustomComboBox::DeleteString(int index) {
  if (index == currentIndex()) setCurrentIndex(-1);
  removeItem(index);
}

void CCustomComboBox::ResetContent() {
  clear();
  m_droppedWidth = 0;
}

Param CCustomComboBox::GetItemData(int index) const {
  return index >= 0 && index < count() ? itemData(index).toLongLong() : -1;
}

void CCustomComboBox::SetItemData(int index, Param data) {
  setItemData(index, data.As<qlonglong>());
}

int CCustomComboBox::FindItemData(Param data) const {
  for (int index = 0; index < count(); ++index) {
    if (GetItemData(index) == data) return index;
  }
  return -1;
}

int CCustomComboBox::Find(int start, const std::function<bool(const QString&)>& matches) const {
  for (int step = 1; step <= count(); ++step) {
    const int index = (std::max(start, -1) + step) % count();
    if (matches(itemText(index))) return index;
  }
  return -1;
}

int CCustomComboBox::FindStringExact(int start, const QString& text) const {
  return Find(start, [&](const QString& entry) { return entry.compare(text, Qt::CaseInsensitive) == 0; });
}

int CCustomComboBox::SelectStringExact(int start, const QString& text) {
  const int index = Find(start, [&](const QString& entry) {
    return m_exactCase ? entry == text : entry.startsWith(text, Qt::CaseInsensitive);
  });
  if (index >= 0) setCurrentIndex(index);
  return index;
}

int CCustomComboBox::SetDroppedWidth(int width) {
  return m_droppedWidth = width;
}

int CCustomComboBox::FitDroppedWidth(const QString& text) {
  return SetDroppedWidth(std::max(m_droppedWidth, fontMetrics().horizontalAdvance(text) + kListPadding));
}

void CCustomComboBox::SetWindowText(const QString& text) {
  if (const int index = FindStringExact(-1, text); index >= 0 || isEditable()) setCurrentIndex(index);
  setEditText(text);
}

void CCustomComboBox::showPopup() {
  Notify(Notification::DropDown);
  view()->setMinimumWidth(std::min(m_droppedWidth, window()->width()));
  QComboBox::showPopup();
  // The platform keeps the list on the screen only; like the program's menus, it stays inside the program's window.
  QWidget& list = *view()->window();
  const QRect program = QRect(window()->mapToGlobal(QPoint()), window()->size()) & screen()->availableGeometry();
  if (!program.contains(list.geometry())) {
    list.setGeometry(PlaceDropDown(program, {mapToGlobal(QPoint()), size()}, list.size()));
    view()->scrollTo(view()->currentIndex());
  }
}

void CCustomComboBox::ApplyLayout(const LayoutNode& node) {
  if (node.Flag("editable") && !isEditable()) {
    setEditable(true);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Notify(Notification::Change); });
  }
  if (!node.children.empty()) ResetContent();
  for (const LayoutNode& item : node.children) {
    const int index = AddString(item.Text("text"));
    if (item.Has("value")) SetItemData(index, item.Number("value"));
  }
}

void CCustomComboBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QPainter painter(this);
  const QRect arrow(width() - kIconSide - kArrowInset, (height() - kIconSide) / 2, kIconSide, kIconSide);
  GlyphIcon("expand_more").paint(&painter, arrow, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

// Scrolling a form must not change the choices that pass under the pointer.
void CCustomComboBox::wheelEvent(QWheelEvent* event) {
  event->ignore();
}

void CCustomComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Notify(Notification::SetFocus);
}

void CCustomComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason) Notify(Notification::KillFocus);
}

}  // namespace framework
