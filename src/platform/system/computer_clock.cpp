/*
 * Reads and sets the system's calendar time through one replaceable object, which callers reach by
 * GetComputerClock(). A replacement is only pointed to, so it must stay alive until another one,
 * or null, takes its place.
 */
#include "platform/system/computer_clock.h"

#include <ctime>

namespace platform {
namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;

ComputerClock g_systemClock;
ComputerClock* g_clock = &g_systemClock;

}  // namespace

QDateTime ComputerClock::Now() const {
  return QDateTime::currentDateTimeUtc();
}

bool ComputerClock::Set(const QDateTime& moment) {
  if (!moment.isValid()) return false;
  const qint64 milliseconds = moment.toMSecsSinceEpoch();
  timespec time{};
  // Split into whole seconds and the rest in nanoseconds: 1500 ms gives 1 s and 500,000,000 ns.
  time.tv_sec = static_cast<time_t>(milliseconds / 1000);
  time.tv_nsec = static_cast<long>(milliseconds % 1000) * kNanosecondsPerMillisecond;
  return clock_settime(CLOCK_REALTIME, &time) == 0;
}

ComputerClock& GetComputerClock() {
  return *g_clock;
}

void SetComputerClock(ComputerClock* clock) {
  g_clock = clock ? clock : &g_systemClock;
}

}  // namespace platform
