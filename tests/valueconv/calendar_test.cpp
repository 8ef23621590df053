/*
 * Checks the conversion between a day number and calendar fields, and between a day number and GPS
 * weeks and seconds. Day 0 is 30 December 1899; the whole part counts days and the size of the
 * fraction is the time of day, below zero as well. The calendar tests pin literal values in both
 * directions, then sweep the range against QDate. The GPS tests work on the same day numbers, with
 * 29226 as the start of GPS week 0.
 */
#include "valueconv/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QDate>

#include "valueconv/gps_date_time_engine.h"

namespace valueconv {
namespace {

struct FromCase {
  double date;
  // Filled by position: day of week (1 is Sunday, 7 is Saturday), year, month, day, then the time
  // down to milliseconds.
  DateFields fields;
};

TEST(CalendarTest, SplitsDatesIntoTheirFields) {
  // Below zero the fraction still runs forward in time: -1.25 is 06:00 on day -1, while -0.5
  // belongs to day 0 and means noon. 36526.9999999999 is less than a hundredth of a millisecond
  // short of midnight, so rounding has to carry into the next day and its weekday.
  const FromCase cases[]{
      {0.0, {7, 1899, 12, 30, 0, 0, 0, 0}},
      {36526.0, {7, 2000, 1, 1, 0, 0, 0, 0}},
      {38046.0, {1, 2004, 2, 29, 0, 0, 0, 0}},
      {1797.0, {5, 1904, 12, 1, 0, 0, 0, 0}},
      {-1.25, {6, 1899, 12, 29, 6, 0, 0, 0}},
      {-0.5, {7, 1899, 12, 30, 12, 0, 0, 0}},
      {36526.9999999999, {1, 2000, 1, 2, 0, 0, 0, 0}},
      {0.1, {7, 1899, 12, 30, 2, 24, 0, 0}},
      {kFirstDate, {6, 100, 1, 1, 0, 0, 0, 0}},
      {kLastDate, {6, 9999, 12, 31, 0, 0, 0, 0}},
      {36526.0 + 45296789.0 / 86400000, {7, 2000, 1, 1, 12, 34, 56, 789}},
  };
  for (const FromCase& from : cases) {
    DateFields fields;
    ASSERT_EQ(ConvertFromDate(from.date, fields), Result::Ok) << from.date;
    const auto tuple = [](const DateFields& f) {
      return std::tuple(f.dayOfWeek, f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond);
    };
    EXPECT_EQ(tuple(fields), tuple(from.fields)) << from.date;
  }
  // A refused date must leave the caller's fields alone, and the year 42 would betray a write.
  // Noon on the last day is refused although its midnight converts.
  DateFields untouched{.year = 42};
  for (const double bad : {2958465.5, -657434.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(ConvertFromDate(bad, untouched), Result::InvalidArgument);
  }
  EXPECT_EQ(untouched.year, 42);
}

TEST(CalendarTest, BuildsDatesFromFieldsAndRefusesImpossibleOnes) {
  const auto build = [](int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    // A refusal becomes NaN, which equals no number, so it cannot slip through the equality checks
    // below.
    double date = 1234.5;
    const Result result = ConvertToDate({0, year, month, day, hour, minute, second, ms}, date);
    return Succeeded(result) ? date : std::numeric_limits<double>::quiet_NaN();
  };
  // The time is taken away from a negative day: -1 - 0.25 = -1.25. One day later the same hour is
  // added and gives 0.25.
  EXPECT_EQ(build(1899, 12, 29, 6), -1.25);
  EXPECT_EQ(build(1899, 12, 30, 6), 0.25);
  EXPECT_EQ(build(2000, 1, 1), 36526.0);
  EXPECT_EQ(build(2000, 2, 29), 36585.0);
  // 1900 divides by 100 but not by 400 and so has no 29 February. Hour 24, minute 60 and
  // millisecond 1000 are refused, not carried into the next unit.
  for (const double refused :
       {build(1900, 2, 29), build(2003, 2, 29), build(99, 1, 1), build(2000, 1, 1, 24), build(2000, 1, 1, 0, 60),
        build(2000, 1, 1, 0, 0, 0, 1000), build(2000, 13, 1), build(2000, 4, 31)}) {
    EXPECT_TRUE(std::isnan(refused));
  }
}

TEST(CalendarTest, AgreesWithAnIndependentCalendarOverItsWholeRange) {
  const QDate epoch(1899, 12, 30);
  // 997 leaves 3 when divided by 7, so successive steps pass through all the weekdays.
  for (double day = kFirstDate + 1; day < kLastDate; day += 997) {
    const double date = day + (day < 0 ? -0.123456 : 0.123456);  // 02:57:46.598
    DateFields fields;
    ASSERT_EQ(ConvertFromDate(date, fields), Result::Ok);
    const QDate expected = epoch.addDays(static_cast<qint64>(day));
    ASSERT_EQ(QDate(fields.year, fields.month, fields.day), expected) << day;
    // QDate counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 1 and Saturday
    // into 7.
    EXPECT_EQ(fields.dayOfWeek, expected.dayOfWeek() % 7 + 1);
    EXPECT_EQ(std::tuple(fields.hour, fields.minute, fields.second, fields.millisecond), std::tuple(2, 57, 46, 598));
    double back = 0;
    ASSERT_EQ(ConvertToDate(fields, back), Result::Ok);
    // Rounding to 598 ms drops about 0.4 ms, or 5e-9 day, which the tolerance has to cover.
    EXPECT_NEAR(back, date, 1e-8) << day;
  }
}

TEST(GpsDateTimeEngineTest, ConvertsWeeksAndSecondsWithTheCycleRule) {
  CGpsDateTimeEngine engine;
  double date = 0;
  EXPECT_TRUE(engine.ConvertGPSToDate(0, 0, date));
  EXPECT_EQ(date, 29226.0);
  EXPECT_TRUE(engine.ConvertGPSToDate(1024, 0, date));
  EXPECT_EQ(date, 36394.0);
  // Seconds beyond a week run on: 685432 - 604800 = 80632, so week 5 becomes week 6.
  EXPECT_TRUE(engine.ConvertGPSToDate(5, 685432, date));
  EXPECT_NEAR(date, 29226.0 + 6 * 7 + 80632.0 / 86400, 1e-9);
  // A false result can still come with a computed date, here one second before week 0.
  EXPECT_FALSE(engine.ConvertGPSToDate(0, -1, date));
  EXPECT_NEAR(date, 29226.0 - 1.0 / 86400, 1e-9);
  EXPECT_FALSE(engine.ConvertGPSToDate(10240, 0, date));
  EXPECT_FALSE(engine.ConvertGPSToDate(-1, 0, date));

  // With the start date at 29226 + 1024 * 7 = 36394, week 0 means the first week of that later
  // cycle.
  engine.SetStartDate(36394.0);
  EXPECT_TRUE(engine.ConvertGPSToDate(0, 0, date));
  EXPECT_EQ(date, 36394.0);
  EXPECT_TRUE(engine.ConvertGPSToDate(0, 3600, date));
  EXPECT_NEAR(date, 36394.0 + 1.0 / 24, 1e-9);
}

TEST(GpsDateTimeEngineTest, AgreesWithCalendarArithmeticAcrossWeekEndsAndRollovers) {
  // Dates worked out with a calendar library: the epoch plus the weeks and seconds, on the GPS time scale.
  struct GpsCase {
    double startDate;
    std::int32_t weeks;
    // May be negative or a whole week and more; the week number then moves with it.
    double seconds;
    double date;
  };
  const GpsCase cases[]{
      {0, 2000, 0, 43226.0},                 // 6 May 2018
      {0, 2, -604800, 29233.0},              // the start of week 1
      {0, 3, -1209600, 29233.0},             // two weeks back
      {0, 2, -1, 29239.999988425927},        // the last second of week 1
      {0, 2047, 604800, 43562.0},            // the second rollover, 7 April 2019
      {0, 2238, 302418, 44895.50020833333},  // 30 November 2022, 12:00:18
      {43562, 100, 345600, 44266.0},         // week 100 after the second rollover
  };
  for (const GpsCase& gps : cases) {
    CGpsDateTimeEngine engine;
    engine.SetStartDate(gps.startDate);
    double date = 0;
    EXPECT_TRUE(engine.ConvertGPSToDate(gps.weeks, gps.seconds, date)) << gps.weeks << " " << gps.seconds;
    EXPECT_NEAR(date, gps.date, 1e-9) << gps.weeks << " " << gps.seconds;
    std::int32_t weeks = 0;
    double seconds = 0;
    // The week back from a date counts from the epoch, not from the rollover, so it is checked by the date.
    ASSERT_TRUE(engine.ConvertDateToGPS(gps.date, weeks, seconds));
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 604800);
    // The last case goes in as week 100 and comes back as week 2148 with 345600 seconds, because
    // 44266 - 29226 = 15040 = 2148 * 7 + 4 days.
    EXPECT_NEAR(29226.0 + weeks * 7 + seconds / 86400, gps.date, 1e-9) << gps.weeks << " " << gps.seconds;
  }
}

TEST(GpsDateTimeEngineTest, ConvertsDatesInsideTheWindowOfTheStartDate) {
  CGpsDateTimeEngine engine;
  std::int32_t weeks = -5;
  double seconds = -5;
  EXPECT_TRUE(engine.ConvertDateToGPS(29226.5, weeks, seconds));
  EXPECT_EQ(weeks, 0);
  EXPECT_EQ(seconds, 43200);
  EXPECT_TRUE(engine.ConvertDateToGPS(36394.0, weeks, seconds));
  EXPECT_EQ(weeks, 1024);
  // A date before week 0 takes the week below and counts seconds upwards from it: -7 + 6 = -1 day.
  EXPECT_TRUE(engine.ConvertDateToGPS(29225.0, weeks, seconds));
  EXPECT_EQ(weeks, -1);
  EXPECT_EQ(seconds, 6 * 86400);
  // 71680 is 10240 weeks after day 0. A refusal here overwrites both outputs with zero, unlike
  // ConvertFromDate, which leaves its output as it was.
  EXPECT_FALSE(engine.ConvertDateToGPS(71680.0, weeks, seconds));
  EXPECT_EQ(std::pair(weeks, seconds), std::pair(0, 0.0));
  EXPECT_FALSE(engine.ConvertDateToGPS(-0.5, weeks, seconds));
}

}  // namespace
}  // namespace valueconv
