/*
 * Checks the clock arithmetic of a GNSS time stamp: decimal hours, whole-minute steps over
 * calendar limits, and the display time with a correction in seconds and an offset in hours.
 * Stamps are built with At and compared with values worked out by hand.
 */
#include "corvane/coordsys/observation_time.h"

#include "corvane/format/time_format.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

CObservationTime At(int hour, int minute, int second, int millisecond, int day = 15, int month = 6) {
  return {.year = 2024,
          .month = static_cast<std::uint16_t>(month),
          .day = static_cast<std::uint16_t>(day),
          .hour = static_cast<std::uint16_t>(hour),
          .minute = static_cast<std::uint16_t>(minute),
          .second = static_cast<std::uint16_t>(second),
          .millisecond = static_cast<std::uint16_t>(millisecond)};
}

TEST(ObservationTime, HoursAreTheClocksWithTheOffsetAndCorrectionUnwrapped) {
  const CObservationTime stamp;
  EXPECT_DOUBLE_EQ(stamp.GetCorrectedHours(3, 0.5), 3 + 0.5 / 3600);
  double year = -1, month = -1, day = -1;
  stamp.GetDateParts(year, month, day);
  EXPECT_EQ(year + month + day, 0);

  EXPECT_DOUBLE_EQ(At(23, 30, 0, 0).GetCorrectedHours(5, 0), 28.5);
  EXPECT_DOUBLE_EQ(At(3, 15, 36, 0).GetCorrectedHours(-12, 0), -9 + 0.25 + 0.01);
  // Subtracting two values near 10 leaves rounding errors that are large beside the tiny
  // difference, hence an absolute tolerance.
  EXPECT_NEAR(At(10, 0, 0, 0).GetCorrectedHours(0, 0.5) - At(10, 0, 0, 0).GetCorrectedHours(0, 0), 0.5 / 3600, 1e-14);
}

// AddMinutes drops seconds and milliseconds rather than rounding: 12:00:45 less one minute is
// 11:59:45 and becomes 11:59:00.
TEST(ObservationTime, MinutesRollOverAsTheCalendarDoes) {
  CObservationTime stamp = At(23, 59, 30, 500, 31, 12);
  stamp.year = 2023;
  stamp.AddMinutes(1);
  EXPECT_EQ(stamp.year, 2024);
  EXPECT_EQ(stamp.month, 1);
  EXPECT_EQ(stamp.day, 1);
  EXPECT_EQ(stamp.dayOfWeek, 1);  // a Monday
  EXPECT_EQ(stamp.hour + stamp.minute + stamp.second + stamp.millisecond, 0);

  CObservationTime noon = At(12, 0, 45, 0);
  noon.AddMinutes(-1);
  EXPECT_EQ(noon.hour, 11);
  EXPECT_EQ(noon.minute, 59);
  EXPECT_EQ(noon.second, 0);
}

TEST(ObservationTime, TheCorrectedTimeCarriesIntoTheSecondsAndLeavesTheStamp) {
  struct Case {
    CObservationTime stamp;
    double correction;
    int hourOffset;
    QTime shown;  ///< With the offset.
  };
  // Milliseconds are rounded, so 0.4 ms vanishes and 10 - 1.5 = 8.5 shows as 9. Unlike the decimal
  // hours, the shown time wraps at midnight: 19 + 5 gives 0 and 3 - 5 gives 22.
  const Case cases[] = {
      {At(12, 34, 56, 800), 0.3, 0, {12, 34, 57, 100}},
      {At(12, 0, 0, 200), -0.5, 0, {11, 59, 59, 700}},
      {At(12, 0, 0, 0), -1.0, 0, {11, 59, 59, 0}},
      {At(12, 0, 0, 999), 1.0, 0, {12, 0, 1, 999}},
      {At(12, 0, 0, 0), 0.0004, 0, {12, 0, 0, 0}},
      {At(12, 0, 0, 10), -0.0015, 0, {12, 0, 0, 9}},
      {At(23, 59, 59, 800), 0.3, 2, {2, 0, 0, 100}},
      {At(22, 0, 0, 0), 0, 5, {3, 0, 0, 0}},
      {At(19, 0, 0, 0), 0, 5, {0, 0, 0, 0}},
      {At(3, 0, 0, 0), 0, -5, {22, 0, 0, 0}},
  };
  for (const auto& [stamp, correction, hourOffset, shown] : cases) {
    const CObservationTime before = stamp;
    EXPECT_EQ(stamp.FormatCorrectedTime(hourOffset, correction), FormatTimeOfDayMs(shown))
        << shown.toString().toStdString();
    EXPECT_EQ(stamp.millisecond, before.millisecond);
    EXPECT_EQ(stamp.second, before.second);
  }
}

}  // namespace
}  // namespace corvane
