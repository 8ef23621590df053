/*
 * Converts between GPS week and seconds and a day count whose week 0 starts at kGpsEpoch. Both
 * directions depend on the start date, which picks the 1024-week cycle one way and bounds the
 * accepted dates the other way.
 */
#include "valueconv/gps_date_time_engine.h"

#include <cmath>

#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

/// 6 January 1980, 00:00: GPS week 0, second 0.
constexpr double kGpsEpoch = 29226.0;
constexpr double kDaysPerWeek = 7.0;
constexpr double kDaysPerCycle = 7168.0;  // 1024 weeks
constexpr int kMostCycles = 50;
constexpr std::int32_t kWeeksAccepted = 10240;
constexpr double kWindowDays = 71680.0;  // 10240 weeks

}  // namespace

bool CGpsDateTimeEngine::ConvertGPSToDate(std::int32_t weeks, double seconds, double& date) const {
  if (seconds > units::kSecondsPerWeek || seconds < 0) {
    // Rounding down lets negative seconds borrow a week: -1 second takes one week off and becomes
    // 604799.
    weeks += static_cast<std::int32_t>(std::floor(seconds * units::kWeeksPerSecond));
    // Whole weeks back are all taken by the week number: -604800 seconds is the week before, at its start.
    const double back = std::fmod(std::fabs(seconds), units::kSecondsPerWeek);
    seconds =
        seconds >= 0 ? std::fmod(seconds, units::kSecondsPerWeek) : (back == 0 ? 0.0 : units::kSecondsPerWeek - back);
  }
  date = weeks * kDaysPerWeek + kGpsEpoch + seconds * units::kDaysPerSecond;
  if (weeks < 0 || weeks >= kWeeksAccepted) return false;
  // The cap bounds the loop, so a start date more than 50 cycles ahead is not reached.
  for (int cycle = 0; cycle < kMostCycles && date < m_startDate; ++cycle) date += kDaysPerCycle;
  return true;
}

bool CGpsDateTimeEngine::ConvertDateToGPS(double date, std::int32_t& weeks, double& seconds) const {
  const double sinceStart = date - m_startDate;
  // Written as a negated range so that NaN is refused too.
  if (!(sinceStart >= 0 && sinceStart < kWindowDays)) {
    weeks = 0;
    seconds = 0;
    return false;
  }
  const double days = date - kGpsEpoch;
  // Rounding down keeps the seconds positive before the epoch: day 29225 gives week -1 and 518400
  // seconds.
  const double week = std::floor(days / kDaysPerWeek);
  seconds = (days - kDaysPerWeek * week) * units::kSecondsPerDay;
  weeks = static_cast<std::int32_t>(week);
  return true;
}

}  // namespace valueconv
