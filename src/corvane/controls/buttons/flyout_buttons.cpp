/*
 * Implements a triangle button whose click opens a menu beside it, and a push button that tells a
 * click from a long press. OpenFlyout builds a fresh menu from the entries, shades the linked
 * buttons while the choice is awaited and posts the chosen command to the parent. The long press
 * rests on a timer started at the press: m_longPress carries the parent's answer from OnHeld to
 * the release, which passes the event on or swallows it.
 */
#include "corvane/controls/buttons/flyout_buttons.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "framework/system/main_window.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr int kArrowSize = 7;
constexpr int kFlyoutWidth = 150;
const QColor kShaded(200, 200, 200);
constexpr int kHoldTimer = 1;

}  // namespace

CFlyoutButton::CFlyoutButton(Direction direction, bool showsFocus, bool flat)
    : CCustomButton(showsFocus, flat), m_direction(direction) {
  QObject::connect(this, &QPushButton::clicked, [this] { OpenFlyout(); });
}

void CFlyoutButton::AddLinkedButton(CFlyoutButton* button) {
  // The pointer is kept, not owned, and SetShaded writes through it, so a linked button must live
  // as long as fly-outs are opened here.
  if (button) m_linked.push_back(button);
}

void CFlyoutButton::AddEntry(ControlId command, const QString& text, IconId icon) {
  m_entries.push_back({command, text, icon});
}

void CFlyoutButton::RemoveEntry(ControlId command) {
  const auto found = std::ranges::find(m_entries, command, &CFlyoutData::command);
  if (found != m_entries.end()) m_entries.erase(found);
}

void CFlyoutButton::DrawContent(QPainter& painter, const QRect& face) {
  DrawArrow(painter, face);
}

void CFlyoutButton::DrawArrow(QPainter& painter, const QRect& area) {
  const QColor colour = m_shaded ? kShaded : palette().buttonText().color();
  const int n = static_cast<int>(framework::ScreenScaleFactor() * kArrowSize);
  const bool vertical = m_direction == Direction::Down || m_direction == Direction::Up;
  const int x0 = vertical ? area.left() + (area.width() - 2 * n) / 2 : area.left() + (area.width() - n) / 2 + 1;
  const int y0 = vertical ? area.top() + n / 4 + (area.height() - n) / 2 : area.top() + (area.height() - 2 * n) / 2 + 1;
  // One strip a pixel thick per step. With a scale of 1, n is 7: Down draws rows of 13, 11 and so
  // on to 1 pixels, Up the same from 1 to 13, and Right and Left do so in columns.
  for (int i = 0; i < n; ++i) {
    const int d = n - i;
    switch (m_direction) {
      case Direction::Left:
        painter.fillRect(x0 + i, y0 + d - 1, 1, 2 * i + 1, colour);
        break;
      case Direction::Right:
        painter.fillRect(x0 + i, y0 + i, 1, 2 * d - 1, colour);
        break;
      case Direction::Down:
        painter.fillRect(x0 + i, y0 + i, 2 * d - 1, 1, colour);
        break;
      case Direction::Up:
        painter.fillRect(x0 + d - 1, y0 + i, 2 * i + 1, 1, colour);
        break;
    }
  }
}

void CFlyoutButton::SetShaded(bool shaded) {
  for (CFlyoutButton* button : m_linked) {
    button->m_shaded = shaded;
    button->update();
  }
}

QPoint CFlyoutButton::FlyoutPosition(QSize flyout) const {
  const QRect button(mapToGlobal(QPoint(0, 0)), size());
  QPoint at;
  switch (m_direction) {
    case Direction::Left:
      at = {button.left() - flyout.width(), button.top()};
      break;
    case Direction::Right:
      at = {button.right() + 1, button.top()};
      break;
    case Direction::Down:
      at = {button.left(), button.bottom() + 1};
      break;
    case Direction::Up:
      at = {button.left(), button.top() - flyout.height()};
      break;
  }
  // Kept on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect room = screen->geometry();
    // QRect::right() is the last pixel inside, hence the + 1: on a screen 480 wide from 0, a
    // fly-out of 150 starts at 330 at most. The inner max keeps the bounds in order for a fly-out
    // wider than the screen, as std::clamp requires.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - flyout.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - flyout.height())));
  }
  return at;
}

void CFlyoutButton::OpenFlyout() {
  PlayFeedbackSound(FeedbackSound::KeyClick);
  Menu flyout;
  flyout.setMinimumWidth(static_cast<int>(framework::ScreenScaleFactor() * kFlyoutWidth));
  flyout.setStyleSheet(QString("QMenu::item { min-height: %1px; }").arg(height()));
  for (const CFlyoutData& entry : m_entries) flyout.AppendItem(entry.command, entry.text, LoadIcon(entry.icon));
  SetShaded(true);
  const QRect button(mapToGlobal(QPoint()), size());
  const std::optional<ControlId> chosen =
      flyout.Choose(FlyoutPosition(flyout.sizeHint()), m_direction == Direction::Down ? button : QRect());
  SetShaded(false);
  if (chosen && GetParent()) GetParent()->PostCommand(*chosen);
}

CEditableButton::CEditableButton() = default;

void CEditableButton::mousePressEvent(QMouseEvent* event) {
  m_longPress = false;
  if (event->button() == Qt::LeftButton) SetTimer(kHoldTimer, kLongPress, [this] { OnHeld(); });
  PushButton::mousePressEvent(event);
}

void CEditableButton::OnHeld() {
  KillTimer(kHoldTimer);
  // Set before the message goes out, so a release that arrives while the parent handles it already
  // counts as a long press. An answer of 0 takes it back, and the release clicks as usual.
  m_longPress = true;
  if (SendToParent(kMsgLongPress, GetDlgCtrlID(), this).As<int>() == 0) m_longPress = false;
}

void CEditableButton::mouseReleaseEvent(QMouseEvent* event) {
  KillTimer(kHoldTimer);
  // The flag is cleared as it is read. After a long press that the parent took, PushButton does
  // not see the release, so the button has to be raised by hand below.
  if (!std::exchange(m_longPress, false)) {
    PushButton::mouseReleaseEvent(event);
    return;
  }
  // The parent took the long press: the button comes up without a click.
  setDown(false);
  event->accept();
}

}  // namespace corvane
