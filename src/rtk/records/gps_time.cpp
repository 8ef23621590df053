#include "rtk/records/gps_time.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

#include "framework/system/tick_count.h"
#include "platform/text/format.h"

namespace rtk {
namespace {

/// 6 January 1980, in seconds since 1970.
constexpr std::int64_t kGpsEpoch = 315'964'800;
constexpr int kWeeksPerRollover = 1024;
constexpr int kSecondsPerMinute = 60;

}  // namespace

CGpsTime::CGpsTime(std::uint16_t week, std::uint32_t seconds, std::uint16_t leapSeconds)
    : m_week(week), m_seconds(seconds), m_leapSeconds(leapSeconds), m_tickWhenSet(GetTickCountNoWrap()) {}

void CGpsTime::SetTime(std::uint16_t week, std::uint32_t seconds, std::uint16_t leapSeconds) {
  *this = CGpsTime(week, seconds, leapSeconds);
}

std::int64_t CGpsTime::SecondsSinceEpoch() const {
  return std::int64_t{m_week} * kSecondsPerWeek + m_seconds;
}

std::int64_t CGpsTime::GetMSTime() const {
  return kGpsEpoch + SecondsSinceEpoch() - m_leapSeconds;
}

void CGpsTime::SetGpsTimeFromMSTime(std::int64_t secondsSince1970) {
  const std::int64_t sinceEpoch = std::max<std::int64_t>(secondsSince1970 - kGpsEpoch + kLeapSeconds, 0);
  SetTime(static_cast<std::uint16_t>(sinceEpoch / kSecondsPerWeek),
          static_cast<std::uint32_t>(sinceEpoch % kSecondsPerWeek), kLeapSeconds);
}

std::uint32_t CGpsTime::GetMilisecondsSinceTimeRecordSet() const {
  return GetTickCountNoWrap() - m_tickWhenSet;
}

std::uint32_t CGpsTime::GetElapsedTime(const CGpsTime& earlier) const {
  return static_cast<std::uint32_t>(SecondsSinceEpoch() - earlier.SecondsSinceEpoch());
}

QDate GpsTimeToDate(int week, double secondsOfWeek) {
  if (week < kWeeksPerRollover) week += kWeeksPerRollover;
  const std::int64_t sinceEpoch = std::int64_t{week} * kSecondsPerWeek + std::llround(std::trunc(secondsOfWeek));
  return QDateTime::fromSecsSinceEpoch(kGpsEpoch + sinceEpoch, Qt::UTC).date();
}

int GetDayOfYear(std::int64_t time) {
  return QDateTime::fromSecsSinceEpoch(time).date().dayOfYear();
}
int GetYear(std::int64_t time) {
  return QDateTime::fromSecsSinceEpoch(time).date().year();
}

QString FormatSecondsAsMinutes(double seconds) {
  const auto whole = std::llround(seconds);
  return Format("%d:%02d", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
}

}  // namespace rtk
