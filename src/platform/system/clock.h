#pragma once

#include <chrono>

namespace platform {

/// The one source of ticks and sleeps, which tests can speed up. It never runs backwards, and it starts far above zero,
/// so that a default time point reads as "long ago". Any thread may use it.
struct Clock {
  using duration = std::chrono::milliseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;

  static time_point now();
  static void Sleep(duration time);

  /// How long `time` on this clock really takes: what to give a condition variable, a timer or poll().
  static std::chrono::microseconds RealTime(duration time);

  /// For tests: from now on the clock runs `factor` times as fast as real time.
  static void SetSpeed(double factor);
  /// For tests: the clock stands still until `Advance` moves it on or `SetSpeed` lets it run again. Sleeps still take
  /// real time at the last speed.
  static void Hold();
  /// For tests: moves a held clock on by `time`.
  static void Advance(duration time);
  /// For tests: how fast the clock runs, or ran before it was held, and whether it is held.
  static double Speed();
  static bool IsHeld();
};

/// A time limit that starts when it is made.
class Deadline {
 public:
  explicit Deadline(Clock::duration limit) : m_end(Clock::now() + limit) {}

  bool HasPassed() const { return Clock::now() >= m_end; }
  Clock::duration Remaining() const { return std::max(m_end - Clock::now(), Clock::duration::zero()); }

 private:
  Clock::time_point m_end;
};

/// Measures the time since it was made.
class Stopwatch {
 public:
  Clock::duration Elapsed() const { return Clock::now() - m_start; }

 private:
  Clock::time_point m_start = Clock::now();
};

}  // namespace platform
