#pragma once

#include "valueconv/result.h"

// Calendar arithmetic on OLE Automation dates: days since 30 December 1899 00:00, the integer part truncated toward
// zero being the day and the absolute fraction the time of day, in the proleptic Gregorian calendar, to the
// millisecond.
namespace valueconv {

/// The first and last dates: 1 January 100 and 31 December 9999, 00:00.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958465.0;

struct DateFields {
  /// 1 is Sunday, 7 Saturday.
  int dayOfWeek = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

[[nodiscard]] bool IsLeapYear(int year);
/// Days of the months before the month (1 to 12) in the year.
[[nodiscard]] int DaysBeforeMonth(int year, int month);

/// InvalidArgument for a date outside the range or NaN; the fields are then not written.
[[nodiscard]] Result ConvertFromDate(double date, DateFields& fields);
/// InvalidArgument when a field is outside its range (the day of week is not read); the date is then not written.
[[nodiscard]] Result ConvertToDate(const DateFields& fields, double& date);

}  // namespace valueconv
