/*
 * Does the arithmetic on sun shot stamps. Shifts in time go through seconds since the epoch, so
 * that carries into the hour, day, month or year are left to the calendar, while milliseconds are
 * handled apart because that count has whole seconds. The corrected hours are a plain sum that
 * needs no valid date.
 */
#include "corvane/coordsys/observation_time.h"

#include <cmath>
#include <optional>

#include <QDateTime>

#include "corvane/format/time_format.h"

namespace corvane {
namespace {

constexpr double kMinutesPerHour = 60;
constexpr double kSecondsPerHour = 3600;
constexpr double kMillisecondsPerHour = 3'600'000;
constexpr int kSecondsPerMinute = 60;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kDaysPerWeek = 7;

/// In whole seconds of local civil time, with the platform's rules for daylight saving on that date.
std::optional<qint64> ToCalendarTime(const CObservationTime& stamp) {
  // A date or time that does not exist, such as the all-zero date of a new stamp, gives no value,
  // and callers must allow for that.
  const QDateTime local(QDate(stamp.year, stamp.month, stamp.day), QTime(stamp.hour, stamp.minute, stamp.second),
                        Qt::LocalTime);
  if (!local.isValid()) return std::nullopt;
  return local.toSecsSinceEpoch();
}

/// Leaves the stamp as it was when the time cannot be had.
void FromCalendarTime(qint64 seconds, CObservationTime& stamp) {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
  if (!local.isValid()) return;
  stamp.year = static_cast<std::uint16_t>(local.date().year());
  stamp.month = static_cast<std::uint16_t>(local.date().month());
  stamp.day = static_cast<std::uint16_t>(local.date().day());
  // Qt numbers the days from Monday as 1 to Sunday as 7; the remainder turns 7 into 0 and leaves
  // the others.
  stamp.dayOfWeek = static_cast<std::uint16_t>(local.date().dayOfWeek() % kDaysPerWeek);
  stamp.hour = static_cast<std::uint16_t>(local.time().hour());
  stamp.minute = static_cast<std::uint16_t>(local.time().minute());
  stamp.second = static_cast<std::uint16_t>(local.time().second());
  stamp.millisecond = 0;
}

}  // namespace

double CObservationTime::GetCorrectedHours(int hourOffset, double correctionSeconds) const {
  double hours = hour + hourOffset;
  hours += minute / kMinutesPerHour;
  hours += second / kSecondsPerHour;
  hours += correctionSeconds / kSecondsPerHour;
  return hours + millisecond / kMillisecondsPerHour;
}

void CObservationTime::GetDateParts(double& yearOut, double& monthOut, double& dayOut) const {
  yearOut = year;
  monthOut = month;
  dayOut = day;
}

CObservationTime& CObservationTime::AddMinutes(int minutes) {
  if (const auto seconds = ToCalendarTime(*this))
    FromCalendarTime(*seconds + qint64{minutes} * kSecondsPerMinute, *this);
  // Stands outside the condition, so the seconds are cleared even when the stamp has no calendar
  // time.
  second = 0;
  return *this;
}

QString CObservationTime::FormatCorrectedTime(int hourOffset, double correctionSeconds) const {
  CObservationTime copy = *this;
  auto seconds = ToCalendarTime(copy);
  int milliseconds = copy.millisecond + static_cast<int>(std::trunc(correctionSeconds * kMillisecondsPerSecond));
  // One carry is enough, as the correction is at most a second either way: 700 ms and 0.5 s make
  // 1200, which becomes 200 and one second more.
  if (milliseconds >= kMillisecondsPerSecond) {
    milliseconds -= kMillisecondsPerSecond;
    if (seconds) ++*seconds;
  }
  if (milliseconds < 0) {
    milliseconds += kMillisecondsPerSecond;
    if (seconds) --*seconds;
  }
  if (seconds) FromCalendarTime(*seconds, copy);
  // Must follow FromCalendarTime, which sets the milliseconds to 0.
  copy.millisecond = static_cast<std::uint16_t>(milliseconds);
  return FormatTimeOfDayMs(QTime(copy.hour, copy.minute, copy.second, copy.millisecond), hourOffset);
}

}  // namespace corvane
