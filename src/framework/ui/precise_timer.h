#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

#include "framework/namespace.h"
#include "platform/system/messages.h"

namespace framework {

/// A CPreciseTimer's tick; wParam is the timer's id.
inline constexpr MessageId kMsgPreciseTick{0xA732};

/// Ticks at a steady rate, whatever time the handling takes, and never while the last tick is still being handled, even
/// if that opened a dialog. For the user-interface thread.
class CPreciseTimer {
 public:
  CPreciseTimer();

  /// The timer's id, or 0 without a window or an interval. A timer that is running carries on as it is.
  int Start(MessageTarget* window, std::chrono::milliseconds interval);
  void Stop();
  void Pause();
  void Resume();
  /// Also true while paused.
  [[nodiscard]] bool IsRunning() const { return m_running; }
  [[nodiscard]] int GetId() const { return m_id; }
  /// Queues one tick more, if the timer is running.
  bool PostTick();
  /// The real time until the timer next wakes, which for a long interval may be before its tick; below 0 when it is
  /// not waiting.
  [[nodiscard]] std::chrono::milliseconds TimeToWake() const { return m_timer.remainingTimeAsDuration(); }

 private:
  void Tick();
  void Arm(std::chrono::milliseconds wait);
  /// Waits that long, in real time, in steps that the timer can hold.
  void Wait(std::chrono::milliseconds realWait);

  QTimer m_timer;
  int m_id;
  WindowHandle m_window = WindowHandle::None;
  std::chrono::milliseconds m_interval{0};
  bool m_running = false;
  bool m_paused = false;
  bool m_ticking = false;
  std::chrono::milliseconds m_restOfWait{0};  ///< Real time still to wait once the timer wakes.
};

}  // namespace framework
