#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <QIcon>
#include <QWidget>

#include "framework/namespace.h"
#include "platform/system/clock.h"
#include "platform/ui/window.h"

namespace framework {

/// <smallicon>: a status icon that keeps its room while it is hidden.
class CSmallIcon : public QWidget, public Window {
 public:
  CSmallIcon();

  void SetIcon(const QIcon& icon);
  /// An id without an icon leaves the present one.
  void LoadCachedIcon(IconId id);
  [[nodiscard]] const QIcon& GetIcon() const { return m_icon; }
  void SetHideIcon(bool hide);
  void SetCenterIcon(bool center);
  void SetDimmed(bool dimmed);
  /// Without one, the dialog shows through.
  void SetBackgroundColor(const QColor& color);
  QSize sizeHint() const override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon m_icon;
  QColor m_background;
  bool m_hideIcon = false;
  bool m_centerIcon = false;
  bool m_dimmed = false;
};

/// An icon that cycles through its frames or blinks one of them. Frames count from 1; frame 0 is the empty one.
class CSmallAnimatedIcon : public CSmallIcon {
 public:
  void AddFrame(const QIcon& icon) { m_frames.push_back(icon); }
  void AddFrameById(IconId id);
  void ClearFrames();

  /// These three answer false without a window, or for a frame that does not exist.
  bool Start(std::chrono::milliseconds period);
  bool StartBlinking(std::chrono::milliseconds period, int frame);
  bool StartBlinkingFor(std::chrono::milliseconds duration, std::chrono::milliseconds period, int frame, int endFrame);
  /// Shows that frame, or the first for one past the last. False, with the icon left alone, when it was not running.
  bool Stop(int frame);
  [[nodiscard]] bool IsRunning() const { return m_running; }

 protected:
  void OnTimer(int timerId) override;

 private:
  struct Blink {
    int frame = 1;
    int endFrame = 1;
    std::optional<Clock::time_point> end = std::nullopt;
  };

  [[nodiscard]] bool HasFrame(int frame) const { return frame >= 0 && frame < std::ssize(m_frames); }
  void ShowFrame(int frame);

  std::vector<QIcon> m_frames{QIcon()};
  int m_currentFrame = 1;
  bool m_running = false;
  std::optional<Blink> m_blink;
};

}  // namespace framework
