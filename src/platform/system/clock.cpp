/*
 * Computes the ticks from a reading taken at a real moment plus the steady time since then,
 * multiplied by a speed. The functions share one Pace and lock its mutex for each access.
 * SetSpeed() and Hold() first fold the time run so far into the reading, so the clock goes on from
 * its present value without a jump.
 */
#include "platform/system/clock.h"

#include <mutex>
#include <thread>

namespace platform {
namespace {

using RealClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

/// The clock read `reading` at the real moment `since`, and has run at `speed` from then on, unless it is held.
struct Pace {
  std::mutex mutex;
  RealClock::time_point since = RealClock::now();
  Seconds reading = std::chrono::hours(24);
  double speed = 1.0;
  bool held = false;

  Seconds ReadingAt(RealClock::time_point moment) const {
    return held ? reading : Seconds(reading + (moment - since) * speed);
  }
  // Must come before a change of speed or hold: after 10 s at speed 2 from a reading of 100 s, the
  // reading becomes 120 s, and a new speed counts only from `moment`. On a held clock just `since`
  // moves, so the time spent held is not added on release.
  void StartAfresh(RealClock::time_point moment) {
    reading = ReadingAt(moment);
    since = moment;
  }
};

Pace& ThePace() {
  static Pace pace;
  return pace;
}

}  // namespace

Clock::time_point Clock::now() {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  return time_point(std::chrono::floor<duration>(pace.ReadingAt(RealClock::now())));
}

void Clock::Sleep(duration time) {
  // RealTime() has let go of the mutex before the sleep starts, so other threads can read the
  // clock meanwhile.
  std::this_thread::sleep_for(RealTime(time));
}

std::chrono::microseconds Clock::RealTime(duration time) {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  // Rounded up, so that a wait does not end early: 1 ms at speed 3 gives 334 microseconds.
  return std::chrono::ceil<std::chrono::microseconds>(time / pace.speed);
}

void Clock::SetSpeed(double factor) {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  pace.StartAfresh(RealClock::now());
  pace.speed = factor;
  pace.held = false;
}

void Clock::Hold() {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  pace.StartAfresh(RealClock::now());
  pace.held = true;
}

double Clock::Speed() {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  return pace.speed;
}

bool Clock::IsHeld() {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  return pace.held;
}

void Clock::Advance(duration time) {
  Pace& pace = ThePace();
  const std::scoped_lock lock(pace.mutex);
  pace.reading += time;
}

}  // namespace platform
