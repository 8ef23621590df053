#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <QTimer>

#include "platform/system/clock.h"

namespace test {

/// A clock that runs only while the process does: a thread of its own beats beside the test, and a beat that took far
/// longer than asked was a stall of the whole process, as a loaded machine gives it, which counts next to nothing.
/// Bounds on how soon something happens are measured on it, so that a stall does not break them. A measure ending now
/// ends the beat under way there, so that a stall counts as soon as it is over.
class ProcessClock {
 public:
  using RealClock = std::chrono::steady_clock;

  ProcessClock();
  ~ProcessClock();
  ProcessClock(const ProcessClock&) = delete;
  ProcessClock& operator=(const ProcessClock&) = delete;

  void Stop();

  /// The time between the two moments that the process ran, without its stalls.
  [[nodiscard]] RealClock::duration Running(RealClock::time_point from, RealClock::time_point to) const;
  /// The time between the two moments that the process stood still: of every beat, what it took beyond `usual`. For a
  /// bound on how long work took by a clock that a stall runs on, as the program's own clock does.
  [[nodiscard]] RealClock::duration Stalled(RealClock::time_point from, RealClock::time_point to,
                                            RealClock::duration usual) const;
  /// The longest time between the two moments that the process stood still at once: the longest beat.
  [[nodiscard]] RealClock::duration LongestStall(RealClock::time_point from, RealClock::time_point to) const;

 private:
  /// The beats between the two moments, each cut to them.
  [[nodiscard]] std::vector<RealClock::duration> Beats(RealClock::time_point from, RealClock::time_point to) const;

  mutable std::mutex m_lock;
  std::vector<RealClock::time_point> m_beats;
  std::atomic<bool> m_beating = true;
  std::thread m_beside;
};

/// Measures how long the process has run since it was made, without its stalls: how soon something happened after a
/// moment, on a machine whose load may stop the whole process for a while.
class ProcessStopwatch {
 public:
  using RealClock = ProcessClock::RealClock;

  [[nodiscard]] RealClock::duration Elapsed() const { return m_clock.Running(m_start, RealClock::now()); }

 private:
  ProcessClock m_clock;
  RealClock::time_point m_start = RealClock::now();
};

/// Measures how long work took on the program's clock, and how much of it the process stood still. The program's clock
/// runs on through a stall at its own pace: a stall makes a time-out run out sooner, never later, and is no part of how
/// long the work waited, so an upper bound is put on the time without it.
class ProgramStopwatch {
 public:
  /// The program's time since the stopwatch was made.
  [[nodiscard]] platform::Clock::duration Elapsed() const { return platform::Clock::now() - m_start; }
  /// Of that, the time that the process stood still, at the program clock's pace, which must not change meanwhile.
  [[nodiscard]] platform::Clock::duration Stalled() const;
  /// Of that, the time that the process ran: what an upper bound is put on.
  [[nodiscard]] platform::Clock::duration ElapsedRunning() const { return Elapsed() - Stalled(); }

 private:
  ProcessClock m_clock;
  platform::Clock::time_point m_start = platform::Clock::now();
  ProcessClock::RealClock::time_point m_realStart = ProcessClock::RealClock::now();
};

/// Watches the window's thread serve its events while it waits on other work: a timer of the window's thread ticks
/// beside a process clock. A pause of the window is the time that clock ran while the timer did not tick, so that a
/// loaded machine that stops the process for a while adds next to nothing to it, where a window held by the work
/// pauses for all of the work.
class WindowPauses {
 public:
  using RealClock = ProcessClock::RealClock;

  WindowPauses();

  /// Starts the window's timer; it must be called on the window's thread.
  void Start();
  /// Stops the timer and the clock beside it.
  void Stop();

  /// The longest time between the two moments that the process ran while the window's timer did not tick.
  [[nodiscard]] RealClock::duration Longest(RealClock::time_point from, RealClock::time_point to) const;
  /// The time between the two moments that the process ran, without its stalls.
  [[nodiscard]] RealClock::duration Running(RealClock::time_point from, RealClock::time_point to) const {
    return m_clock.Running(from, to);
  }

 private:
  ProcessClock m_clock;
  QTimer m_timer;
  std::vector<RealClock::time_point> m_windowTicks;
};

}  // namespace test
