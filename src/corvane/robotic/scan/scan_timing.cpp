/*
 * Sums durations per kind under a lock, derives from their averages how long a scan of a given
 * number of points takes, and turns seconds into text. Samples are kept in milliseconds, while
 * averages and estimates are in seconds.
 */
#include "corvane/robotic/scan/scan_timing.h"

#include "framework/text/resource_strings.h"
#include "platform/text/format.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kBeyondEstimate{5247};
constexpr TextId kSecondsOnly{5431};
constexpr TextId kHoursMinutesSeconds{5138};
constexpr TextId kMinutesSeconds{5462};

constexpr double kDefaultShotSeconds = 4;
constexpr double kDefaultTurnSeconds = 3;
constexpr double kDefaultStoreSeconds = 1;

double KnownOr(double average, double fallback) {
  // An average of zero, from samples that each lasted under a millisecond, also gives way to the
  // fallback.
  return IsSet(average) && average > 0 ? average : fallback;
}

}  // namespace

void ScanTimings::Record(Kind kind, platform::Clock::time_point start, platform::Clock::time_point end) {
  // A negative span would turn into a huge number in the unsigned total and spoil the average.
  if (end < start) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
  const std::scoped_lock lock(m_mutex);
  Samples& samples = m_samples[static_cast<int>(kind)];
  ++samples.count;
  samples.totalMs += static_cast<std::uint32_t>(elapsed);
}

ScanTimings::Samples ScanTimings::Get(Kind kind) const {
  const std::scoped_lock lock(m_mutex);
  return m_samples[static_cast<int>(kind)];
}

double ScanTimings::Average(Kind kind) const {
  // Works on a copy, so count and total belong together; Get takes the mutex itself, which must
  // not be held here already.
  const Samples samples = Get(kind);
  if (samples.count < 2) return kUnset;
  return samples.totalMs / static_cast<double>(samples.count) / 1000.0;
}

// With no averages known, 100 stored points give (4 + 3 + 1) * 100 = 800 s; a fraction of a second
// is cut off.
std::int64_t ScanTimings::EstimateSeconds(int points, bool storing) const {
  double perPoint =
      KnownOr(Average(Kind::Shot), kDefaultShotSeconds) + KnownOr(Average(Kind::Turn), kDefaultTurnSeconds);
  if (storing) perPoint += KnownOr(Average(Kind::Store), kDefaultStoreSeconds);
  return static_cast<std::int64_t>(perPoint * points);
}

ScanTimings& ScanTimings::Program() {
  static ScanTimings timings;
  return timings;
}

QString FormatScanDuration(std::int64_t seconds) {
  if (seconds < 0) return LoadResourceString(kBeyondEstimate);
  // 3723 s gives 1, 2 and 3; 3600 s still shows its zero minutes and seconds, as hours are tested
  // first.
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  const std::int64_t rest = seconds % 60;
  if (hours != 0) return platform::Format(LoadResourceString(kHoursMinutesSeconds), hours, minutes, rest);
  if (minutes != 0) return platform::Format(LoadResourceString(kMinutesSeconds), minutes, rest);
  return platform::Format(LoadResourceString(kSecondsOnly), rest);
}

}  // namespace corvane
