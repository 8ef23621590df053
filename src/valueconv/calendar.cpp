/*
 * Converts between OLE Automation dates and calendar fields by way of an absolute day number that
 * is positive over the whole supported range. One direction rounds to the millisecond, peels off
 * leap cycles and looks the month up; the other checks the fields and sums the days. Both use a
 * month table for a common year, so each corrects for 29 February itself. No state is kept between
 * calls.
 */
#include "valueconv/calendar.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace valueconv {
namespace {

/// The day number of 30 December 1899 when 1 January of year 0 is day 1.
constexpr std::int64_t kDayOfEpoch = 693959;
constexpr std::int64_t kDaysPer400Years = 146097;
constexpr std::int64_t kDaysPerCentury = 36524;
constexpr std::int64_t kDaysPer4Years = 1461;
constexpr std::int64_t kDaysPerYear = 365;
constexpr std::int64_t kDaysPerWeek = 7;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::int64_t kMillisecondsPerHour = 3'600'000;
constexpr std::int64_t kMillisecondsPerMinute = 60'000;
constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr double kHalfMillisecond = 0.5 / kMillisecondsPerDay;
/// The day of the year of 29 February, counted from 0.
constexpr std::int64_t kLeapDay = 59;
// Entry month - 1 holds the days before a month and entry month the days up to its end; the
// thirteenth entry serves December and ends the month search.
constexpr std::array<int, 13> kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

int DaysInMonth(int year, int month) {
  const int days = kDaysBeforeMonth[month] - kDaysBeforeMonth[month - 1];
  return month == 2 && IsLeapYear(year) ? days + 1 : days;
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysBeforeMonth(int year, int month) {
  return kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

Result ConvertFromDate(double date, DateFields& fields) {
  // The negated comparison also refuses NaN, for which both comparisons are false.
  if (!(date >= kFirstDate && date <= kLastDate)) return Result::InvalidArgument;
  // Rounding comes before the split so that a carry reaches the day: 1.999999999 becomes day 2 at
  // 00:00. Negative dates round away from zero because their fraction also counts upwards in time:
  // -1.25 is 29 December 1899, 06:00.
  const double rounded = date > 0 ? date + kHalfMillisecond : date - kHalfMillisecond;
  const std::int64_t absolute = static_cast<std::int64_t>(std::trunc(rounded)) + kDayOfEpoch;
  const double magnitude = std::fabs(rounded);
  const auto time = static_cast<std::int64_t>((magnitude - std::floor(magnitude)) * kMillisecondsPerDay);

  DateFields result;
  result.dayOfWeek = static_cast<int>((absolute - 1) % kDaysPerWeek) + 1;

  // The Gregorian date by 400-year cycles, centuries, 4-year blocks and years.
  const std::int64_t cycle = absolute / kDaysPer400Years;
  std::int64_t day = absolute % kDaysPer400Years;
  // The first century of a cycle has one day more than the others, hence the day - 1. Later
  // centuries open with a 4-year block that has no leap day, and the day + 1 below makes up for
  // it. Date 2 leaves 109573 here, so century 3, block 0 and year 1900.
  const std::int64_t century = (day - 1) / kDaysPerCentury;
  std::int64_t block = 0;
  bool blockHasLeapDay = true;
  if (century != 0) {
    day = (day - 1) % kDaysPerCentury;
    block = (day + 1) / kDaysPer4Years;
    if (block != 0) {
      day = (day + 1) % kDaysPer4Years;
    } else {
      blockHasLeapDay = false;
    }
  } else {
    block = day / kDaysPer4Years;
    day %= kDaysPer4Years;
  }
  std::int64_t yearInBlock = 0;
  if (blockHasLeapDay) {
    // The first year of such a block has 366 days, so day 365 still belongs to it.
    yearInBlock = (day - 1) / kDaysPerYear;
    if (yearInBlock != 0) day = (day - 1) % kDaysPerYear;
  } else {
    yearInBlock = day / kDaysPerYear;
    day %= kDaysPerYear;
  }
  result.year = static_cast<int>(400 * cycle + 100 * century + 4 * block + yearInBlock);

  const bool leapYear = blockHasLeapDay && yearInBlock == 0;
  if (leapYear && day == kLeapDay) {
    result.month = 2;
    result.day = 29;
  } else {
    // Past 29 February the day moves back by one to fit the common-year table: day 60 becomes 59,
    // which is 1 March.
    if (leapYear && day > kLeapDay) --day;
    const int dayOfYear = static_cast<int>(day) + 1;
    // Months have at most 31 days, so this estimate is never too high and the loop only has to
    // step forward.
    int month = dayOfYear / 32 + 1;
    while (kDaysBeforeMonth[month] < dayOfYear) ++month;
    result.month = month;
    result.day = dayOfYear - kDaysBeforeMonth[month - 1];
  }
  if (time != 0) {
    result.hour = static_cast<int>(time / kMillisecondsPerHour);
    result.minute = static_cast<int>((time / kMillisecondsPerMinute) % 60);
    result.second = static_cast<int>((time / kMillisecondsPerSecond) % 60);
    result.millisecond = static_cast<int>(time % kMillisecondsPerSecond);
  }
  fields = result;
  return Result::Ok;
}

Result ConvertToDate(const DateFields& fields, double& date) {
  const int year = fields.year;
  const int month = fields.month;
  // The month is checked first because DaysInMonth uses it as a table index.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return Result::InvalidArgument;
  if (fields.day < 1 || fields.day > DaysInMonth(year, month) || fields.hour < 0 || fields.hour > 23 ||
      fields.minute < 0 || fields.minute > 59 || fields.second < 0 || fields.second > 59 || fields.millisecond < 0 ||
      fields.millisecond > 999) {
    return Result::InvalidArgument;
  }
  std::int64_t days =
      std::int64_t{year} * kDaysPerYear + year / 4 - year / 100 + year / 400 + kDaysBeforeMonth[month - 1] + fields.day;
  // The year / 4 terms already count this year's leap day, which has not come yet in January and
  // February. 1 January 2000 gives 730486, less 1, less the epoch: 36526.
  if (month <= 2 && IsLeapYear(year)) --days;
  const std::int64_t dayNumber = days - kDayOfEpoch;
  const double fraction =
      static_cast<double>(fields.hour * kMillisecondsPerHour + fields.minute * kMillisecondsPerMinute +
                          fields.second * kMillisecondsPerSecond + fields.millisecond) /
      static_cast<double>(kMillisecondsPerDay);
  // Before the epoch the time is subtracted, since the fraction counts as an absolute value: 29
  // December 1899, 06:00 gives -1.25.
  date = dayNumber >= 0 ? static_cast<double>(dayNumber) + fraction : static_cast<double>(dayNumber) - fraction;
  return Result::Ok;
}

}  // namespace valueconv
