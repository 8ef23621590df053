/*
 * Compares the text written for numbers, lengths, areas, stations, angles, bearings, times and
 * sizes with expected strings. Values mostly go in as metres or radians, and what comes out
 * depends on three shared objects: the job's units and orientation, the format settings and the
 * program settings. The tests set these first and then call the formatters, often changing a
 * setting halfway, so the order of statements within a test matters. Directions run
 * counterclockwise from east, so an azimuth is a right angle less the direction.
 */
#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/size_format.h"
#include "corvane/format/time_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_units.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Dms(12, 34, 56.7) is 12.582417° in radians. A minus sign counts for its own part alone: Dms(-1,
// 30, 0) would be -0.5°, not -1.5°.
constexpr double Dms(double degrees, double minutes, double seconds) {
  return (degrees + minutes / 60 + seconds / 3600) * kPi / 180;
}

class Formatting : public testing::Test {
 protected:
  test::JobUnitsScope job;
  // A reference, not a copy, so that what a test assigns here reaches the object the formatters
  // read.
  CFormatSettings& settings = GetFormatSettings();
};

TEST_F(Formatting, Numbers) {
  EXPECT_EQ(FormatNumber(2345678.912, 2), "2,345,678.91");
  EXPECT_EQ(FormatNumber(2345678.912, 2, {.grouping = false}), "2345678.91");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatNumber(-0.0004, 3), "0.000");
  // The edit form leaves out grouping and trailing zeros, but FormatNumber keeps one decimal, as
  // 200.0 below shows.
  EXPECT_EQ(FormatNumber(2500.5, 3, kEditForm), "2500.5");
  EXPECT_EQ(FormatNumber(200, 3, kEditForm), "200.0");
  EXPECT_EQ(FormatNumber(1e25, 6), "1.000000e+25");
  EXPECT_EQ(FormatNumber(-9.99e7, 0), "-99,900,000");
  EXPECT_EQ(FormatPercent(0.025), "2.500%");
  EXPECT_EQ(FormatPercent(0.025, kEditForm), "2.5");
  // Five decimals do not fit into seven characters, so they are cut to the two that do. In the
  // next case the twelve whole digits alone exceed the width of eight, and exponent form takes
  // over.
  EXPECT_EQ(FormatNumberInWidth(-123.45678, 7, 5), "-123.46");
  EXPECT_EQ(FormatNumberInWidth(123456789012.0, 8, 5), "1.23e+11");
  EXPECT_EQ(MakeIndentedLabel("Rod::", 2), "  Rod:");

  settings.m_useThousandsSeparators = false;
  EXPECT_EQ(FormatInteger(1234567), "1234567");
}

// Exact ties round to the even digit, as the binary value decides, the way printf writes numbers.
TEST_F(Formatting, NumbersRoundTiesAsPrintfDoes) {
  // 0.125 lies exactly between 0.12 and 0.13 and goes to the even 2; 0.375 goes up to the even 8.
  // The sign is where the result departs from printf, which would write -0 for -0.5.
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.5, 0, "0"},      {1.5, 0, "2"},          {2.5, 0, "2"},        {-0.5, 0, "0"},
      {0.125, 2, "0.12"}, {0.375, 2, "0.38"},     {2500.5, 0, "2,500"}, {2.675, 2, "2.67"},  // 2.675 lies below its tie
      {0.7, 3, "0.700"},  {-1.0625, 3, "-1.062"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.decimals).toStdString(), c.text) << c.value << " at " << c.decimals;
  }
}

TEST_F(Formatting, UnsetValuesShowNeitherNumberNorUnit) {
  job.units.distance = DistanceUnit::UsSurveyFeet;
  // Feet and inches are switched on so that FormatDistance has to catch an unset value on that
  // path too.
  GetSettings().m_units.displayFeetInches = true;
  // The list deduces a single function pointer type, so a formatter with another signature does
  // not compile here. Default arguments are lost through a pointer, hence the options are passed
  // in full.
  for (const auto format :
       {FormatDistance, FormatCoordinate, FormatPrecision, FormatMillimetres, FormatPercent, FormatLargeArea,
        FormatStation, FormatAngleDefault, FormatAngleHalfSecond, FormatAzimuth, FormatBearing, FormatArcSeconds}) {
    EXPECT_EQ(format(kUnset, kWithUnit), "---");
    EXPECT_EQ(format(kUnset, kEditFormWithUnit), "");
  }
}

TEST_F(Formatting, FollowsADecimalCommaRegion) {
  const test::DecimalCommaLocale region;
  // One decimal of a second, which is what the 56,7 and 0,4 below show.
  settings.m_angle = 1;
  EXPECT_EQ(FormatCoordinate(-1234567.5), "-1.234.567,500");
  // Without regional form both the decimal comma and the grouping go.
  EXPECT_EQ(FormatCoordinate(1234567.5, {.regional = false}), "1234567.500");
  EXPECT_EQ(FormatStation(2345.5), "23+45,500");
  EXPECT_EQ(FormatAngleDefault(Dms(12, 34, 56.7)), "12°34'56,7\"");
  EXPECT_EQ(FormatSmallSignedAngle(Dms(0, 0, 0.4)), "0,4\"");
}

// The expected values follow from the definitions of the two feet, 0.3048 m and 1200/3937 m.
TEST_F(Formatting, EachFootHasItsOwnLengthsAreasAndVolumes) {
  job.units.distance = DistanceUnit::InternationalFeet;
  EXPECT_EQ(FormatCoordinate(304800, kWithUnit), "1,000,000.000 ift");
  // 4046856.4224 m² is 1000 acres of 43,560 square international feet.
  EXPECT_EQ(FormatLargeArea(4046856.4224), "1,000.000");
  EXPECT_EQ(FormatVolumeCubicYards(764554.857984), "1,000,000.000");
  // The conversion of volumes to cubic yards takes the survey foot for both feet: (0.3048 × 3937 / 1200)³ =
  // 0.999994000012.
  EXPECT_NEAR(VolumeToDisplayCubicYards(764554.857984), 999994.000012, 1e-6);
  // The unit asked for overrides the job's: 304.8 m is 1000 international feet, and 304.8 × 3937 /
  // 1200 = 999.998.
  EXPECT_EQ(FormatDistanceWithUnit(304.8, UnitText::InUsSurveyFeet), "999.998 usft");
  // With feet as the job's unit speeds are miles per hour, and 0.44704 m/s is one of them.
  EXPECT_NEAR(MetersPerSecondToDisplaySpeed(0.44704), 1, 1e-12);

  job.units.distance = DistanceUnit::UsSurveyFeet;
  EXPECT_EQ(FormatCoordinate(1200000, kWithUnit), "3,937,000.000 usft");
  // 1200 m is 3937 survey feet, so the area is 3937² = 15,499,969.
  EXPECT_EQ(FormatSmallArea(1200 * 1200), "15,499,969.000");
  // 12 m is 39.37 survey feet, and 39.37³ = 61,023.378.
  EXPECT_EQ(FormatVolume(12 * 12 * 12), "61,023.378");
  EXPECT_NEAR(ChainsToDisplayDistance(80), 5280, 1e-9);
  EXPECT_EQ(GetLargeAreaUnitName(), "acres");

  job.units.distance = DistanceUnit::Metres;
  // Large areas are hectares in a metric job: 25,000 m² is 2.5.
  EXPECT_EQ(FormatLargeArea(25000), "2.500");
  EXPECT_DOUBLE_EQ(MetersPerSecondToDisplaySpeed(1), 3.6);

  job.units.distance = DistanceUnit{7};
  EXPECT_DOUBLE_EQ(MetersPerSecondToDisplaySpeed(1), 1) << "an unknown unit converts nothing";
  EXPECT_DOUBLE_EQ(VolumeToDisplayCubicYards(10), 10);
  // The names that tell only metres from feet take any other code for feet; the others give none.
  EXPECT_EQ(GetLargeAreaUnitName(), "acres");
  EXPECT_EQ(GetLargeVolumeUnitName(), framework::LoadResourceString(TextId{5749}));
  EXPECT_EQ(GetShortDistanceUnitSuffix(), u' ' + framework::LoadResourceString(TextId{3590}));
  EXPECT_EQ(GetSmallAreaUnitName(), "");
}

TEST_F(Formatting, LongDistancesAndSpeedsChangeUnit) {
  // 1000 m itself is still written in metres. FormatDistanceAutoUnit goes to kilometres earlier,
  // already at 800 m, and speed goes from m/s to km/h between 0.1 and 1 m/s.
  EXPECT_EQ(FormatLongDistance(1000, kWithUnit), "1,000 m");
  EXPECT_EQ(FormatLongDistance(1500, kWithUnit), "1.5 km");
  EXPECT_EQ(FormatDistanceAutoUnit(150, kWithUnit), "150.0 m");
  EXPECT_EQ(FormatDistanceAutoUnit(800, kWithUnit), "0.80 km");
  EXPECT_EQ(FormatSpeed(0.1, kWithUnit), "0.10 m/s");
  EXPECT_EQ(FormatSpeed(1, kWithUnit), "3.60 km/h");
  // Precisions are capped: 250 m shows as 99.
  EXPECT_EQ(FormatPrecision(250), "99.000");

  job.units.distance = DistanceUnit::InternationalFeet;
  EXPECT_EQ(FormatLongDistance(1500, kWithUnit), "0.9 MI");
  EXPECT_EQ(FormatDistanceAutoUnit(1200, kWithUnit), "3,937 ift");
  EXPECT_EQ(FormatSpeed(0.3048, kWithUnit), "1.00 ft/s");
}

TEST_F(Formatting, Stations) {
  EXPECT_EQ(FormatStation(2345.5), "23+45.500");
  // The sign stands before the whole stations even when there are none, since a number -0 could
  // not carry it.
  EXPECT_EQ(FormatStation(-5), "-0+05.000");
  // Rounding comes before the split into stations. Split first, 199.9999 would read 1+100.000.
  EXPECT_EQ(FormatStation(199.9999), "2+00.000");
  settings.m_stationFormat = StationStyle::Thousands;
  EXPECT_EQ(FormatStation(12.345), "0+012.345");
  EXPECT_EQ(FormatStation(1234567.5, kEditForm), "1234+567.5");
  settings.m_distance = 0;
  EXPECT_EQ(FormatStation(-2345), "-2345");
  settings.m_stationFormat = StationStyle::Plain;
  EXPECT_EQ(FormatStation(2345), "2,345");
}

TEST_F(Formatting, FeetAndInches) {
  job.units.distance = DistanceUnit::InternationalFeet;
  GetSettings().m_units.displayFeetInches = true;
  // Inches are rounded to 64ths and the fraction is then reduced: 0.3 ft is 3.6 in, nearest to
  // 38/64, hence 19/32. 2.99945 ft is 11.9934 in above two feet, which rounds to 12 in and carries
  // to 3' 0".
  const std::pair<double, const char*> cases[] = {
      {3.5, "3' 6\""},          {3.5416666, "3' 6 1/2\""}, {-3.5416666, "-3' 6 1/2\""},
      {-0.5416666, "-6 1/2\""}, {-0.0416666, "-1/2\""},    {0.3, " 3 19/32\""},
      {2.99945, "3' 0\""},      {2.6, "2' 7 13/64\""},     {1234.25, "1,234' 3\""},
      {-0.5, "-6\""},           {-0.00001, "0\""}};
  for (const auto& [feet, text] : cases) EXPECT_EQ(FormatDistance(feet * 0.3048, kWithUnit), text);

  GetSettings().m_units.fixedFractionalInches = true;
  // 0.3 ft is 3.6 in, and 0.6 in is nearest to 5/8, where the free choice of fraction gave 19/32.
  EXPECT_EQ(SplitFeetInchesForDisplay(0.3), (FeetInches{0, 3, 5, 8}));
  // The feet carry the sign while the inches stay positive, and an empty fraction keeps the
  // denominator asked for.
  EXPECT_EQ(SplitFeetInches(-3.5, 16), (FeetInches{-3, 6, 0, 16}));
}

TEST_F(Formatting, RoundedSecondsCarry) {
  // The argument is packed as degrees, then two digits each of minutes and seconds: 359.595999 is
  // 359°59'59.99". Rounded to whole seconds it carries through minutes and degrees to a full
  // circle, which is written as 0.
  EXPECT_EQ(FormatDisplayAngle(359.595999, 0), "0°00'00\"");
  EXPECT_EQ(FormatDisplayAngle(10.5959996, 2), "11°00'00.00\"");
  EXPECT_EQ(FormatDisplayAngle(10.59599, 2), "10°59'59.90\"");
  EXPECT_EQ(FormatDisplayAngle(-0.000001, 0), "0°00'00\"");
  // The edit form stays packed, so 12.3 means 12°30'00" and keeps its four decimals.
  EXPECT_EQ(FormatDisplayAngle(12.3, 0, kEditForm), "12.3000");
  EXPECT_EQ(FormatAngleHalfSecond(Dms(1, 2, 56.2)), "1°02'56.0\"");
  EXPECT_EQ(FormatAngleHalfSecond(Dms(1, 2, 56.3)), "1°02'56.5\"");
  EXPECT_EQ(FormatAngleHalfSecond(Dms(1, 2, 59.8)), "1°03'00.0\"");
  // Radians seldom hold a whole minute exactly, and cutting off instead of rounding would show 59
  // seconds of the minute before. ASSERT stops at the first of the 21,600 values that fails.
  for (int minutes = 0; minutes < 360 * 60; ++minutes) {
    ASSERT_EQ(FormatAngleDefault(Dms(0, minutes, 0)), QString::asprintf("%d°%02d'00\"", minutes / 60, minutes % 60));
  }
}

TEST_F(Formatting, SignedAndGeographicAngles) {
  EXPECT_EQ(FormatAngleDefault(-0.1), "354°16'14\"");
  EXPECT_EQ(FormatSignedAngle(-0.1), "-5°43'46\"");
  // A small angle leaves out leading parts that are zero, but zero itself still shows its seconds.
  EXPECT_EQ(FormatSmallSignedAngle(Dms(0, 0, 5.2), 1), "5.2\"");
  EXPECT_EQ(FormatSmallSignedAngle(Dms(0, 10, 5), 0), "10'05\"");
  EXPECT_EQ(FormatSmallSignedAngle(0, 0), "0\"");
  EXPECT_EQ(FormatArcSeconds(Dms(1, 0, 0.5)), "3,600.50000\"");

  job.units.angle = AngleUnit::Gons;
  // A circle has 400 gons, so π/20 is 10 of them.
  EXPECT_EQ(FormatSignedAngle(-kPi / 20), "-10.0000");
  EXPECT_EQ(FormatDisplayAngle(399.99997, 0), "0.0000");
  // Latitude and longitude stay in degrees although the job uses gons. The edit form below gives a
  // sign instead of the letter, and packed digits: 28°38'52.4" becomes 28.38524.
  EXPECT_EQ(FormatLatitude(-0.5, 0), "28°38'52\" S");
  EXPECT_EQ(FormatLongitude(-0.5, 0, kEditForm), "-28.38524");
}

// Bearings by azimuth, clockwise from north. An angle that rounds onto an axis takes that axis's letters whichever side
// of it the direction lies.
TEST_F(Formatting, BearingsReadTheirQuadrantFromTheAzimuth) {
  const struct {
    double degrees, minutes, seconds;
    const char* bearing;
    const char* wholeDegrees;
  } cases[] = {
      {0, 0, 0, "N0°00'00\"E", "N0°E"},         {45, 0, 0, "N45°00'00\"E", "N45°E"},
      {90, 0, 0, "S90°00'00\"E", "S90°E"},      {135, 0, 0, "S45°00'00\"E", "S45°E"},
      {180, 0, 0, "S0°00'00\"W", "S0°W"},       {225, 0, 0, "S45°00'00\"W", "S45°W"},
      {270, 0, 0, "N90°00'00\"W", "N90°W"},     {315, 0, 0, "N45°00'00\"W", "N45°W"},
      {89, 59, 59, "N89°59'59\"E", "N89°E"},    {90, 0, 1, "S89°59'59\"E", "S89°E"},
      {269, 59, 59, "S89°59'59\"W", "S89°W"},   {270, 0, 1, "N89°59'59\"W", "N89°W"},
      {90, 0, 0.3, "S90°00'00\"E", "S90°E"},    {89, 59, 59.7, "S90°00'00\"E", "S90°E"},
      {269, 59, 59.7, "N90°00'00\"W", "N90°W"}, {359, 59, 59.7, "N0°00'00\"E", "N0°E"},
      {179, 59, 59.7, "S0°00'00\"W", "S0°W"},   {359, 30, 0, "N0°30'00\"W", "N0°W"},
      {179, 30, 0, "S0°30'00\"E", "S0°E"},
  };
  for (const auto& c : cases) {
    // The directions run from 90° down to nearly -270°, so negative input is covered as well.
    const double direction = kHalfPi - Dms(c.degrees, c.minutes, c.seconds);
    const std::string azimuth = FormatAzimuth(direction).toStdString();
    EXPECT_EQ(FormatBearing(direction), QString(c.bearing)) << azimuth;
    // Whole degrees are cut off, not rounded, but only after the seconds are rounded: 89°59'59"
    // gives N89°E, while 89°59'59.7" has already become 90° and gives S90°E.
    EXPECT_EQ(FormatBearingDegrees(direction), QString(c.wholeDegrees)) << azimuth;
  }

  job.units.angle = AngleUnit::Gons;
  EXPECT_EQ(FormatBearing(kPi), "N100.0000W");
  EXPECT_EQ(FormatBearing(0), "S100.0000E");
}

TEST_F(Formatting, DirectionsFollowTheGrid) {
  const std::pair<double, const char*> bearings[] = {
      {0, "S90°00'00\"E"},   {30, "N60°00'00\"E"},  {90, "N0°00'00\"E"},  {120, "N30°00'00\"W"},
      {180, "N90°00'00\"W"}, {210, "S60°00'00\"W"}, {270, "S0°00'00\"W"}, {-60, "S30°00'00\"E"}};
  for (const auto& [degrees, text] : bearings) EXPECT_EQ(FormatBearing(Dms(degrees, 0, 0)), text);
  EXPECT_EQ(FormatDirection(Dms(30, 0, 0), GetSettings().m_units.direction), "60°00'00\"");
  // The azimuth is 60°40'; rounding to whole degrees would give 61°.
  EXPECT_EQ(FormatAzimuthDegrees(Dms(29, 20, 0)), "60°");

  // The azimuth of 60° from north is counted from south here and becomes 240°. The label still
  // says Northing while growsWest is false.
  job.orientation = {.southAzimuth = true, .growsSouth = true};
  EXPECT_EQ(FormatAzimuth(Dms(30, 0, 0)), "240°00'00\"");
  EXPECT_EQ(GetNorthingLabel(true), "Northing:");
  EXPECT_FALSE(AzimuthSettingConflicts(false));

  job.orientation.growsWest = true;
  job.orientation.fixedByProjection = true;
  // N60°E has turned by 180° to S60°W.
  EXPECT_EQ(FormatBearingDegrees(Dms(30, 0, 0)), "S60°W");
  EXPECT_EQ(GetNorthingLabel(true), "Southing:");
  EXPECT_EQ(GetFirstCoordinateName(true), "Y: ");
  EXPECT_TRUE(AzimuthSettingConflicts(false));
  EXPECT_FALSE(GridOrientationSettingConflicts(true));
}

TEST_F(Formatting, TimesAndDates) {
  const test::DecimalCommaLocale region;
  // The hour offset wraps round midnight in both directions.
  EXPECT_EQ(FormatTimeOfDay(QTime(23, 15), 1), "00:15:00");
  EXPECT_EQ(FormatTimeOfDayMs(QTime(0, 30, 10, 50), -1), "23:30:10,050");
  // The pattern accepts both lengths of the year in a short date.
  EXPECT_THAT(FormatDate(QDate(2015, 3, 7)).toStdString(), testing::MatchesRegex("07\\.03\\.(20)?15"));
  // Fractions of a second are cut off, and the unit follows only a duration under a minute.
  EXPECT_EQ(FormatDuration(59.9, true), "00:00:59 s");
  EXPECT_EQ(FormatDuration(3661, true), "01:01:01");
  EXPECT_EQ(FormatMinutesSeconds(61), "1:01");
  EXPECT_EQ(ParseDuration("1:30"), 90);
  EXPECT_EQ(ParseDuration("1:30:15"), 5415);
  // Text that is no duration gives 0, which a caller cannot tell from a duration of zero.
  EXPECT_EQ(ParseDuration("soon"), 0);
}

TEST_F(Formatting, Sizes) {
  EXPECT_EQ(FormatByteCount(1023), "1023 bytes");
  EXPECT_EQ(FormatByteCount(1536), "1.500 KB");
  EXPECT_EQ(FormatByteCount(1572864), "1.500 MB");
  // Gigabytes are the largest unit here. The LL matters: 5000 << 30 overflows an int.
  EXPECT_EQ(FormatByteCount(5000LL << 30), "5000.000 GB");
  // Kilobytes begin at 0.9: 921 / 1024 is 0.8994 and stays in bytes, 922 / 1024 is 0.9004.
  // Decimals drop from two to none as the number grows.
  const std::pair<int, const char*> sizes[] = {
      {1, "1 byte"}, {921, "921 bytes"}, {922, "0.90 KB"}, {10240, "10.0 KB"}, {2048000, "2,000 KB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(FormatFileSize(bytes), text);
}

}  // namespace
}  // namespace corvane
