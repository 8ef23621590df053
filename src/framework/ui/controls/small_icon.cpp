/*
 * Paints a fixed-size icon and, in the animated class, changes it on a timer. The setters store a
 * value and ask for a repaint, and paintEvent reads them all. The animation keeps a frame list
 * whose entry 0 is empty, and each tick shows the current frame and then picks the next. An
 * optional blink record decides whether that next frame follows in the cycle or alternates with
 * the empty one.
 */
#include "framework/ui/controls/small_icon.h"

#include <QPainter>

#include "platform/ui/icons.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kAnimationTimer = 1;

}  // namespace

CSmallIcon::CSmallIcon() : Window(this, WindowKind::Static) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CSmallIcon::SetIcon(const QIcon& icon) {
  m_icon = icon;
  update();
}

void CSmallIcon::LoadCachedIcon(IconId id) {
  if (const QIcon icon = LoadIcon(id); !icon.isNull()) SetIcon(icon);
}

void CSmallIcon::SetHideIcon(bool hide) {
  m_hideIcon = hide;
  update();
}

void CSmallIcon::SetCenterIcon(bool center) {
  m_centerIcon = center;
  update();
}

void CSmallIcon::SetDimmed(bool dimmed) {
  m_dimmed = dimmed;
  update();
}

void CSmallIcon::SetBackgroundColor(const QColor& color) {
  m_background = color;
  update();
}

QSize CSmallIcon::sizeHint() const {
  return {kIconSide, kIconSide};
}

void CSmallIcon::ApplyLayout(const LayoutNode& node) {
  if (node.Has("icon")) SetIcon(node.Icon("icon"));
}

// The background is filled before the hidden test, so a hidden icon still leaves its ground
// painted. The icon is always centred vertically, but horizontally only on request: a control 20
// pixels wider than the icon then starts it at 10, otherwise at 0.
void CSmallIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_background.isValid()) painter.fillRect(rect(), m_background);
  if (m_hideIcon) return;
  const QRect place(m_centerIcon ? (width() - kIconSide) / 2 : 0, (height() - kIconSide) / 2, kIconSide, kIconSide);
  m_icon.paint(&painter, place, Qt::AlignCenter, m_dimmed || !isEnabled() ? QIcon::Disabled : QIcon::Normal);
}

// The icon passes through the displayed one, so adding a frame also shows it. An id without an
// icon appends a copy of whatever is shown at that moment.
void CSmallAnimatedIcon::AddFrameById(IconId id) {
  LoadCachedIcon(id);
  AddFrame(GetIcon());
}

void CSmallAnimatedIcon::ClearFrames() {
  m_frames = {QIcon()};
}

// Nothing is drawn here: frame 1 appears with the first tick, one period later.
bool CSmallAnimatedIcon::Start(std::chrono::milliseconds period) {
  if (!IsWindow()) return false;
  m_blink.reset();
  m_currentFrame = 1;
  m_running = true;
  SetTimer(kAnimationTimer, period);
  return true;
}

bool CSmallAnimatedIcon::StartBlinking(std::chrono::milliseconds period, int frame) {
  if (!HasFrame(frame) || !Start(period)) return false;
  // Set only after Start, which clears any blink and resets the current frame to 1.
  m_blink = Blink{.frame = frame};
  m_currentFrame = frame;
  return true;
}

bool CSmallAnimatedIcon::StartBlinkingFor(std::chrono::milliseconds duration, std::chrono::milliseconds period,
                                          int frame, int endFrame) {
  if (!StartBlinking(period, frame)) return false;
  m_blink->endFrame = endFrame;
  // A duration of zero or less sets no end, so the blinking goes on until Stop or another start.
  if (duration.count() > 0) m_blink->end = Clock::now() + duration;
  return true;
}

bool CSmallAnimatedIcon::Stop(int frame) {
  m_running = false;
  if (!KillTimer(kAnimationTimer)) return false;
  m_blink.reset();
  if (frame < 0 && HasFrame(1)) return false;
  ShowFrame(HasFrame(frame) ? frame : 1);
  return true;
}

void CSmallAnimatedIcon::ShowFrame(int frame) {
  SetIcon(HasFrame(frame) ? m_frames[frame] : QIcon());
}

void CSmallAnimatedIcon::OnTimer(int timerId) {
  if (timerId != kAnimationTimer || !m_running) return;
  ShowFrame(m_currentFrame);
  if (!m_blink) {
    // With three real frames the list has four entries, so the order is 1, 2, 3 and, since there
    // is no frame 4, 1 again.
    m_currentFrame = HasFrame(m_currentFrame + 1) ? m_currentFrame + 1 : 1;
  } else if (m_blink->end && Clock::now() > *m_blink->end) {
    // The end is noticed only on a tick, so blinking can outlast its duration by up to about a
    // period. The end frame is passed by value, because Stop discards the blink record.
    Stop(m_blink->endFrame);
  } else {
    m_currentFrame = m_currentFrame == 0 ? m_blink->frame : 0;
  }
}

}  // namespace framework
