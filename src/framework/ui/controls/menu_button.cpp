/*
 * Draws push buttons that open a menu below themselves and tell a target window what the user
 * does. In the plain button a click asks the target, item by item, how the menu should look now,
 * and then lets the menu track with that target. The descriptive button skips those questions: it
 * brackets the choice with an opening and a closing notification, posts the chosen command and
 * takes the item's text as its caption. Both find the target afresh for each use. Without a menu,
 * a click becomes an ordinary Clicked notification.
 */
#include "framework/ui/controls/menu_button.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "framework/system/main_window.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

// The arrow's height and also half its width, so it is 12 wide and 6 high.
constexpr int kArrowSize = 6;
constexpr int kArrowAreaWidth = 24;
constexpr int kFaceMargin = 4;
constexpr int kShortestCaption = 72;
/// A caption too long for its button loses at least this many characters before it ends in "...".
constexpr qsizetype kFirstCut = 4;

/// The caption as the button shows it: whole when it fits, else shortened by kFirstCut characters or more and ended
/// with "...", and nothing when no such shortening fits.
QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  const QString ellipsis = "...";
  // `chopped` must not be asked for more characters than there are, hence the `min`. A caption of
  // 10 characters is first tried with 6 and "..."; one of 4 or fewer leaves nothing to try.
  for (QString kept = caption.chopped(std::min(kFirstCut, caption.size())); !kept.isEmpty(); kept.chop(1)) {
    // A cut here would split a surrogate pair, so the stray half is dropped before measuring
    // again.
    if (kept.back().isHighSurrogate()) continue;
    if (metrics.horizontalAdvance(kept + ellipsis) <= width) return kept + ellipsis;
  }
  return {};
}

/// The button's rectangle on the screen, which its menu stays off.
QRect OnScreen(const QWidget& button) {
  return {button.mapToGlobal(QPoint()), button.size()};
}

// The target's answer counts only when it handles the question; otherwise the preset stands,
// whatever was written to `answer`.
bool Ask(Window& target, MessageId question, ControlId command, bool preset) {
  bool answer = preset;
  return target.SendMessage(question, command, &answer) ? answer : preset;
}

// Check marks and enabling are set anew at each call: an item the target says nothing about
// becomes unchecked and enabled.
void LetTargetAdjust(Menu& menu, Window& target) {
  for (QAction* item : menu.Items()) {
    const ControlId command = Menu::CommandOf(*item);
    QString text = item->text().replace("&&", "&");
    if (target.SendMessage(kMsgMenuItemText, command, &text)) menu.SetItemText(command, text);
    menu.CheckItem(command, Ask(target, kMsgMenuItemChecked, command, false));
    menu.EnableItem(command, Ask(target, kMsgMenuItemEnabled, command, true));
    if (Ask(target, kMsgMenuItemRemoved, command, false)) menu.RemoveItem(command);
  }
}

}  // namespace

CMenuButton::CMenuButton(bool showsFocus, bool flat) : CCustomButton(showsFocus, flat) {}

// A failed load also drops the menu the button had.
bool CMenuButton::LoadMenu(MenuId id) {
  auto menu = std::make_unique<Menu>();
  const bool loaded = menu->LoadMenu(id);
  SetMenu(loaded ? std::move(menu) : nullptr);
  return loaded;
}

void CMenuButton::SetMenu(std::unique_ptr<Menu> menu) {
  m_ownedMenu = std::move(menu);
  m_menu = m_ownedMenu.get();
}

// The caller keeps ownership and must keep the menu alive while the button uses it. Passing the
// menu that the button already owns leaves it owned.
void CMenuButton::SetMenu(Menu& menu) {
  if (&menu != m_ownedMenu.get()) m_ownedMenu.reset();
  m_menu = &menu;
}

void CMenuButton::ApplyLayout(const LayoutNode& node) {
  CCustomButton::ApplyLayout(node);
  if (node.Has("menu")) LoadMenu(MenuId(node.Number("menu"), node.module));
}

// Null when neither the handle nor the parent gives a window, so callers must check.
Window* CMenuButton::GetNotifyTarget() const {
  Window* target = FromHandle(m_target);
  return target ? target : GetParent();
}

void CMenuButton::NotifyTarget(Notification code) {
  if (Window* target = GetNotifyTarget()) target->SendCommand({GetDlgCtrlID(), code, this});
}

QPoint CMenuButton::GetMenuPosition() const {
  return mapToGlobal(QPoint(0, height()));
}

void CMenuButton::OnClicked() {
  PlayFeedbackSound(FeedbackSound::KeyClick);
  ShowMenu();
}

// With no target nothing opens, since there is nobody to adjust the menu or receive its commands.
void CMenuButton::ShowMenu() {
  Window* target = GetNotifyTarget();
  if (!target) return;
  if (!m_menu) return NotifyTarget(Notification::Clicked);
  LetTargetAdjust(*m_menu, *target);
  m_menu->TrackPopupMenu(GetMenuPosition(), *target, OnScreen(*this));
}

QSize CMenuButton::sizeHint() const {
  const int iconWidth = GetIcon().isNull() ? 0 : kIconSide + kControlSpacing;
  const int textWidth =
      GetWindowText().isEmpty() ? 0 : fontMetrics().horizontalAdvance(GetWindowText()) + kScreenMargin;
  const int contentWidth = iconWidth + textWidth + kArrowAreaWidth + 2 * kFaceMargin;
  return {std::max(contentWidth, kTouchHeight), CCustomButton::sizeHint().height()};
}

// Caps only the width, at 72 + 24 = 96; the height stays that of `sizeHint`. Narrower captions
// keep their smaller hint, longer ones may be shortened when drawn.
QSize CMenuButton::minimumSizeHint() const {
  return sizeHint().boundedTo({kShortestCaption + kArrowAreaWidth, QWIDGETSIZE_MAX});
}

QColor CMenuButton::GetTextColor() const {
  if (!isEnabled()) return kDisabledInk;
  return IsDefault() ? kSurface : kInk;
}

// The style paints only the face, since it would centre the caption under the arrow.
void CMenuButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  DrawContent(painter, rect().adjusted(kFaceMargin, kFaceMargin, -kFaceMargin, -kFaceMargin));
}

void CMenuButton::DrawContent(QPainter& painter, const QRect& face) {
  if (GetWindowText().isEmpty() && GetIcon().isNull()) return DrawArrow(painter, face);
  QRect rest = face.adjusted(0, 0, -kArrowAreaWidth, 0);
  // The arrow gets what lies right of `rest`: 24 of a face 100 wide. In a face 20 wide `rest` has
  // width -4, and the `max` gives the arrow the whole face instead of starting left of it.
  DrawArrow(painter, face.adjusted(std::max(0, rest.width()), 0, 0, 0));
  if (!GetIcon().isNull()) {
    rest.adjust(kControlSpacing, 0, 0, 0);
    // `center()` rounds down for an even height, which the 1 makes up for: in rows 0 to 39 the
    // centre is 19, and an icon of side 24 would start at 8, with 8 rows free on either side.
    const QRect place(rest.left(), rest.center().y() - kIconSide / 2 + 1, kIconSide, kIconSide);
    icon().paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    rest.adjust(kIconSide, 0, 0, 0);
  }
  DrawText(painter, rest.adjusted(kControlSpacing, 0, 0, 0));
}

void CMenuButton::DrawText(QPainter& painter, const QRect& area) {
  const QString caption = GetWindowText();
  const QString shown = FitCaption(caption, fontMetrics(), area.width());
  if (shown.isEmpty()) return;
  painter.setPen(GetTextColor());
  // A shortened caption starts at the left, so that its beginning stays put as the width changes.
  painter.drawText(area, (shown == caption ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, shown);
}

void CMenuButton::DrawArrow(QPainter& painter, const QRect& area) {
  // The tip lies 4 below the centre and the flat top 2 above it, as y grows downwards.
  const QPointF tip = QRectF(area).center() + QPointF(0, kArrowSize / 2.0 + 1);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(GetArrowColor());
  painter.drawPolygon(
      QPolygonF({tip, tip + QPointF(-kArrowSize, -kArrowSize), tip + QPointF(kArrowSize, -kArrowSize)}));
}

// A missing menu or one of another kind is replaced by a new descriptive one, which makes the cast
// below valid.
CDescriptiveMenu& CDescriptiveMenuButton::EnsureMenu() {
  if (!dynamic_cast<CDescriptiveMenu*>(GetMenu())) Clear();
  return static_cast<CDescriptiveMenu&>(*GetMenu());
}

void CDescriptiveMenuButton::Clear() {
  SetMenu(std::make_unique<CDescriptiveMenu>());
}

void CDescriptiveMenuButton::AddItem(ControlId command, const QString& text, const QString& description) {
  EnsureMenu().AppendItem({text, description, command});
}

// An unknown command leaves both the selection and the caption as they were.
bool CDescriptiveMenuButton::SelectItem(ControlId command) {
  const QAction* item = GetMenu() ? GetMenu()->FindItem(command) : nullptr;
  if (!item) return false;
  m_selected = command;
  SetWindowText(item->text());
  return true;
}

void CDescriptiveMenuButton::OnClicked() {
  if (!GetMenu()) return NotifyTarget(Notification::Clicked);
  NotifyTarget(kMenuOpening);
  // When nothing is chosen, the caption stays and only the closing notification follows.
  if (const auto command = GetMenu()->Choose(GetMenuPosition(), OnScreen(*this))) {
    if (Window* target = GetNotifyTarget()) target->PostCommand(*command);
    SelectItem(*command);
  }
  NotifyTarget(kMenuClosed);
}

}  // namespace framework
