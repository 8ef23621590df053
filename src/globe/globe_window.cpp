/*
 * Reports Qt's mouse and keyboard input to the control's event sinks and hands painting to the
 * control. A button press goes through IsSecondPress, which decides between the double-click and
 * the plain path; the release then adds MouseUp and, after a plain press, Click. The masks kept
 * between events use the bits of ButtonBit, so the press, double-click and release handlers must
 * agree on them. While the control is disabled, no input is reported.
 */
#include "globe/globe_window.h"

#include <bit>
#include <map>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include "globe/globe_view.h"

namespace globe {
namespace {

constexpr std::int16_t kTabKey = 9;

std::int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
  constexpr std::int16_t kShift = 1;
  constexpr std::int16_t kCtrl = 2;
  constexpr std::int16_t kAlt = 4;
  return static_cast<std::int16_t>((modifiers & Qt::ShiftModifier ? kShift : 0) |
                                   (modifiers & Qt::ControlModifier ? kCtrl : 0) |
                                   (modifiers & Qt::AltModifier ? kAlt : 0));
}

// Gives one bit per button, so the result serves as a mask and, by its trailing zeros, as an
// index: left 0, right 1, middle 2. Zero marks a button that the handlers pass over.
std::uint32_t ButtonBit(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

std::int16_t VirtualKeyCode(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<std::int16_t>(key);
  }
  // Function keys run on without gaps in both numberings: F5 is 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::int16_t>(0x70 + key - Qt::Key_F1);
  static const std::map<int, std::int16_t> kNamed = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, kTabKey},   {Qt::Key_Backtab, kTabKey}, {Qt::Key_Return, 0x0D},
      {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},
      {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},
      {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},
      {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},
      {Qt::Key_Insert, 0x2D},    {Qt::Key_Delete, 0x2E},
  };
  const auto named = kNamed.find(key);
  return named != kNamed.end() ? named->second : 0;
}

GlobeWindow::GlobeWindow(GlobeView& control, QWidget* container) : QFrame(container), control_(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the paint pass covers the window; nothing is erased first
  // Without tracking, Qt sends moves only while a button is down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  if (control_.BorderVisible() != kFalse) {
    setFrameStyle(control_.Appearance() == glbFlat ? QFrame::Box | QFrame::Plain : QFrame::Panel | QFrame::Sunken);
    setLineWidth(control_.Appearance() == glbFlat ? 1 : 2);
  }
  show();
}

bool GlobeWindow::event(QEvent* event) {
  // Tab and Shift+Tab reach the key handler, which decides under the Tab rule, before Qt moves the focus.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      // True even when the handler reported nothing, so the base class doesn't act on the same Tab
      // again.
      return true;
    }
  }
  return QFrame::event(event);
}

void GlobeWindow::paintEvent(QPaintEvent* event) {
  // The frame is painted first, by a painter of its own that must end before another opens on this
  // widget.
  QFrame::paintEvent(event);
  QPainter painter(this);
  (void)control_.OnDraw(painter, contentsRect());
}

void GlobeWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
    if (control_.BackStyle() == glbTransparent) control_.ApplyAmbientBackColor();
  }
  QFrame::changeEvent(event);
}

QPoint GlobeWindow::ClientPosition(const QMouseEvent& event) const {
  // Positions are read as unsigned 16-bit numbers, so one left of or above the window is far off the globe.
  const QPoint client = event.position().toPoint() - contentsRect().topLeft();
  // With a 2-pixel frame, a press at widget x 1 becomes client x -1 and is passed on as 65535.
  return {static_cast<std::uint16_t>(client.x()), static_cast<std::uint16_t>(client.y())};
}

void GlobeWindow::mousePressEvent(QMouseEvent* event) {
  const std::uint32_t button = ButtonBit(event->button());
  if (button == 0) return;
  // Qt follows the second press of a double-click with a double-click event; the press itself stands for both.
  const bool second = IsSecondPress(*event, button);
  // Tested only after IsSecondPress, so a press made while disabled still counts as the first of a
  // pair.
  if (control_.Enabled() == kFalse) return;
  if (second) {
    OnDoubleClick(button);
    // Makes mouseDoubleClickEvent skip the event that follows; otherwise DblClick would be
    // reported twice.
    pendingDoubleClicks_ |= button;
  } else {
    OnButtonDown(*event, button);
  }
}

// Call it once per press, since it records the press. With an interval of 400 ms, presses at 1000,
// 1200 and 1350 ms in one place give false, true, false: the second sets the button's bit in
// pairedPresses_, which bars the third and is then cleared.
bool GlobeWindow::IsSecondPress(const QMouseEvent& event, std::uint32_t button) {
  // The button must be non-zero: for 0 the count is 32, beyond the three slots.
  const std::size_t slot = std::countr_zero(button);
  const QPoint at = event.position().toPoint();
  const auto interval = static_cast<std::uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  const bool second = (pairedPresses_ & button) == 0 && lastPressTime_[slot] != 0 &&
                      event.timestamp() - lastPressTime_[slot] < interval &&
                      (at - lastPressAt_[slot]).manhattanLength() <= distance;
  // A third press starts anew.
  pairedPresses_ = second ? pairedPresses_ | button : pairedPresses_ & ~button;
  lastPressTime_[slot] = event.timestamp();
  lastPressAt_[slot] = at;
  return second;
}

void GlobeWindow::OnButtonDown(const QMouseEvent& event, std::uint32_t button) {
  buttonsHeld_ |= button;
  const QPoint at = ClientPosition(event);
  const Geographic position = control_.View().ScreenToGeographic(at.x(), at.y());
  const auto shift = ShiftState(event.modifiers());
  control_.FireEvent([&](DGlobeEvents& sink) {
    sink.MouseDown(static_cast<std::int16_t>(button), shift, position.latitude, position.longitude);
  });
  doubleClicks_ &= ~button;
}

void GlobeWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::uint32_t button = ButtonBit(event->button());
  if (button == 0) return;
  // A double-click event whose press was not seen (the press went elsewhere) is the double-click itself.
  if (pendingDoubleClicks_ & button) {
    pendingDoubleClicks_ &= ~button;
    return;
  }
  if (control_.Enabled() != kFalse) OnDoubleClick(button);
}

void GlobeWindow::OnDoubleClick(std::uint32_t button) {
  buttonsHeld_ |= button;
  control_.FireEvent([](DGlobeEvents& sink) { sink.DblClick(); });
  // Keeps the release from adding a Click. A full double-click thus reports MouseDown, MouseUp,
  // Click, DblClick, MouseUp.
  doubleClicks_ |= button;
}

void GlobeWindow::mouseReleaseEvent(QMouseEvent* event) {
  const std::uint32_t button = ButtonBit(event->button());
  // With no press on record, for instance because the control was disabled at the time, the
  // release gives nothing.
  if (control_.Enabled() != kFalse && button != 0 && buttonsHeld_ != 0) {
    buttonsHeld_ &= ~button;
    const QPoint at = ClientPosition(*event);
    const Geographic position = control_.View().ScreenToGeographic(at.x(), at.y());
    const auto shift = ShiftState(event->modifiers());
    control_.FireEvent([&](DGlobeEvents& sink) {
      sink.MouseUp(static_cast<std::int16_t>(button), shift, position.latitude, position.longitude);
    });
    // A release outside the contents, after dragging off, gives MouseUp without Click.
    if ((doubleClicks_ & button) == 0 && contentsRect().contains(event->position().toPoint())) {
      control_.FireEvent([](DGlobeEvents& sink) { sink.Click(); });
    }
    doubleClicks_ &= ~button;
  }
  // Stands outside the test above, so a left release takes the focus even if nothing was reported.
  if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
}

void GlobeWindow::mouseMoveEvent(QMouseEvent* event) {
  if (control_.Enabled() == kFalse) return;
  const QPoint at = ClientPosition(*event);
  const Geographic position = control_.View().ScreenToGeographic(at.x(), at.y());
  const auto shift = ShiftState(event->modifiers());
  const auto buttons = static_cast<std::int16_t>(buttonsHeld_);
  control_.FireEvent(
      [&](DGlobeEvents& sink) { sink.MouseMove(buttons, shift, position.latitude, position.longitude); });
}

// Ctrl+Tab and, with TabStop off, plain Tab are left out and reported as ordinary keys.
bool GlobeWindow::UnderTabRule(const QKeyEvent& event) const {
  const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  return control_.TabStop() != kFalse && tab && !(event.modifiers() & Qt::ControlModifier);
}

void GlobeWindow::keyPressEvent(QKeyEvent* event) {
  if (control_.Enabled() == kFalse) {
    QFrame::keyPressEvent(event);
    return;
  }
  if (UnderTabRule(*event)) {
    // The focus goes back to the container, which can move it on.
    if (hasFocus() && parentWidget()) parentWidget()->setFocus(Qt::TabFocusReason);
    return;
  }
  std::int16_t keyCode = VirtualKeyCode(event->key());
  const auto shift = ShiftState(event->modifiers());
  control_.FireEvent([&](DGlobeEvents& sink) {
    // The sink gets a copy, so whatever it does with the argument leaves keyCode as it was.
    std::int16_t copy = keyCode;
    sink.KeyDown(copy, shift);
  });
  const QString text = event->text();
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (!text.isEmpty() || tab) {
    // Only the first UTF-16 unit is reported. The A key without Shift gives KeyDown 65 and then
    // KeyPress 97; an arrow key has no text and gives KeyDown alone.
    const auto character = static_cast<std::int16_t>(text.isEmpty() ? kTabKey : text.front().unicode());
    control_.FireEvent([&](DGlobeEvents& sink) {
      std::int16_t copy = character;
      sink.KeyPress(copy);
    });
  }
}

void GlobeWindow::keyReleaseEvent(QKeyEvent* event) {
  // The same rule as on the press, so a Tab that gave no KeyDown gives no KeyUp.
  if (control_.Enabled() == kFalse || UnderTabRule(*event)) {
    QFrame::keyReleaseEvent(event);
    return;
  }
  const std::int16_t keyCode = VirtualKeyCode(event->key());
  const auto shift = ShiftState(event->modifiers());
  control_.FireEvent([&](DGlobeEvents& sink) {
    std::int16_t copy = keyCode;
    sink.KeyUp(copy, shift);
  });
}

}  // namespace globe
