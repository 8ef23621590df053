/*
 * Tests the functions that turn a job's numbers into RAW text and codes. Degrees are written
 * packed: degrees, a point, two digits each for minutes and whole seconds, then decimals of a
 * second. Gons are plain decimals. Packed builds such values for the cases, and
 * SecondsOfPackedText reads the results back into seconds of arc for comparison.
 */
#include "converter/raw/raw_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace converter::test {
namespace {

using std::numbers::pi;

constexpr double kRadiansPerDegree = pi / 180;

// 10° 59' 59.999" becomes 10.5959999: minutes fill the first two decimals, seconds the next two.
double Packed(int degrees, int minutes, double seconds) {
  return degrees + minutes / 100.0 + seconds / 10000.0;
}

/// Seconds of arc of a packed text, which must have two digits each of minutes and whole seconds below 60.
double SecondsOfPackedText(const QString& text) {
  // The text is cut at fixed places and not parsed as one number: 12.3456785 gives 12, 34, 56 and
  // 0.785, or 45296.785 seconds.
  const qsizetype point = text.indexOf(u'.');
  EXPECT_GE(point, 1) << text.toStdString();
  const int degrees = text.left(point).toInt();
  const int minutes = text.mid(point + 1, 2).toInt();
  const int seconds = text.mid(point + 3, 2).toInt();
  const double fraction = ("0." + text.mid(point + 5)).toDouble();
  EXPECT_LT(minutes, 60) << text.toStdString();
  EXPECT_LT(seconds, 60) << text.toStdString();
  EXPECT_LT(degrees, 360) << text.toStdString();
  return degrees * 3600.0 + minutes * 60 + seconds + fraction;
}

TEST(RawValues, PackedAnglesRoundAtTheLastDigitWrittenAndCarry) {
  struct Case {
    double packed;
    int decimals;
    const char* text;
  };
  // Six decimals leave two for the seconds, so 59.999 rounds to 60.00 and carries through minutes
  // and degrees to 11.000000. A carry to 360 starts again at 0. With five decimals 59.96 rounds up
  // while 59.9 stays.
  const Case cases[] = {
      {Packed(10, 59, 59.999), 6, "11.000000"},   {Packed(359, 59, 59.9999), 6, "0.000000"},
      {Packed(359, 59, 59.96), 5, "0.00000"},     {Packed(359, 59, 59.9), 5, "359.59599"},
      {Packed(12, 34, 56.789), 8, "12.34567890"}, {Packed(12, 34, 56.7851), 7, "12.3456785"},
      {Packed(89, 59, 59.96), 5, "90.00000"},     {Packed(45, 0, 0.00004), 6, "45.000000"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FormatAngleValue(AngleUnit::Degrees, test.packed, test.decimals), test.text)
        << test.packed << " with " << test.decimals;
  }
}

TEST(RawValues, ASweepNearWholeMinutesNeverShowsSixtyAndReadsBackWithinHalfADigit) {
  for (const int degrees : {0, 10, 89, 179, 359}) {
    for (const int minutes : {0, 29, 59}) {
      for (const double seconds : {0.0, 0.00004, 29.99995, 59.9, 59.9999, 59.99995, 59.999999999}) {
        const double trueSeconds = degrees * 3600.0 + minutes * 60 + seconds;
        for (int decimals = 4; decimals <= 9; ++decimals) {
          // From radians, as an observation's angle is written, so that binary fractions have their say.
          const double radians = trueSeconds / 3600 * kRadiansPerDegree;
          const QString text = RawUnits().FormatAngle(radians, decimals);
          // Each further decimal makes the allowed error ten times smaller: half a second at 4
          // decimals, 0.005 at 6. The 1e-9 allows for binary arithmetic.
          const double halfDigit = 0.5 * std::pow(10.0, 4 - decimals) + 1e-9;
          double error = std::abs(SecondsOfPackedText(text) - trueSeconds);
          // 359° 59' 59.99995" may be written as 0, which is a full turn of 1296000 seconds away
          // but the same direction.
          error = std::min(error, std::abs(error - 360 * 3600.0));
          EXPECT_LE(error, halfDigit) << text.toStdString() << " for " << trueSeconds;
        }
      }
    }
  }
}

TEST(RawValues, AnglesAndDistancesFollowTheJobsUnits) {
  const RawUnits degrees(DistanceUnit::Metres, AngleUnit::Degrees);
  const RawUnits gons(DistanceUnit::InternationalFeet, AngleUnit::Gons);
  // A negative angle in gons keeps its sign, while in degrees it is brought into the full circle:
  // -28.64789° + 360° is 331° 21' 07.60".
  EXPECT_EQ(gons.FormatAngle(-0.5, 6), "-31.830989");
  EXPECT_EQ(degrees.FormatAngle(-0.5, 6), "331.210760");
  EXPECT_EQ(gons.FormatAngle(2 * pi - 1e-9, 6), "0.000000");
  EXPECT_EQ(degrees.FormatDistance(1, 3), "1.000");
  EXPECT_EQ(gons.FormatDistance(1, 3), "3.281");
  EXPECT_EQ(RawUnits(DistanceUnit::UsSurveyFeet, AngleUnit::Degrees).FormatDistance6(1200), "3937.000000");
  EXPECT_EQ(degrees.FormatDistance6(kUnset), "");
  EXPECT_EQ(degrees.FormatAngle(kUnset, 6), "");
}

TEST(RawValues, DirectionsAreNorthOrSouthAzimuths) {
  const RawUnits degrees;
  const RawUnits gons(DistanceUnit::Metres, AngleUnit::Gons);
  // Counter-clockwise from east: north, east, and 30° west of north.
  EXPECT_EQ(degrees.FormatAzimuth(pi / 2, false), "0.000000");
  // The azimuth is 90° less the stored direction, and counting from south turns it by 180°, so
  // east, stored as 0, gives 90 or 270.
  EXPECT_EQ(degrees.FormatAzimuth(0, false), "90.000000");
  EXPECT_EQ(degrees.FormatAzimuth(0, true), "270.000000");
  EXPECT_EQ(degrees.FormatAzimuth(pi / 2 + pi / 6, false), "330.000000");
  EXPECT_EQ(degrees.FormatDirection(pi / 2 + pi / 6, true), "150.00000");
  EXPECT_EQ(gons.FormatDirection(pi, false), "300.00000");
  EXPECT_EQ(degrees.FormatDirection(kUnset, false), "");
  // Just short of north rounds to north, not to 360.
  EXPECT_EQ(degrees.FormatDirection(pi / 2 + 1e-10, false), "0.00000");
}

TEST(RawValues, LatitudesArePackedDegreesWithTheirSign) {
  // 12.5° is 12° 30', hence .30 and not .50. Asking for 2 decimals still gives 4.
  EXPECT_EQ(FormatLatitude(12.5 * kRadiansPerDegree, 2), "12.3000");
  EXPECT_EQ(FormatLatitude(12.5 * kRadiansPerDegree, 9), "12.300000000");
  EXPECT_EQ(FormatLongitude(-12.5 * kRadiansPerDegree, 9), "-12.300000000");
  EXPECT_EQ(FormatLongitude(-(121 + 59 / 60.0 + 59.999999 / 3600) * kRadiansPerDegree, 9), "-122.000000000");
  EXPECT_EQ(FormatLatitude(kUnset, 9), "");
}

TEST(RawValues, CodesOfUnitsMethodsAndClasses) {
  EXPECT_EQ(RawDistanceUnitCode(DistanceUnit::Metres), 1);
  EXPECT_EQ(RawDistanceUnitCode(DistanceUnit::InternationalFeet), 0);
  EXPECT_EQ(RawDistanceUnitCode(DistanceUnit::UsSurveyFeet), 2);
  const int methods[] = {2, 3, 4, 6, 7, 9, 10, 1, 0};
  for (int method = 0; method < 9; ++method) EXPECT_EQ(RawGnssMethodCode(method), methods[method]) << method;
  EXPECT_EQ(RawGnssMethodCode(-1), 0);
  EXPECT_EQ(RawClassificationCode(0), 1);
  EXPECT_EQ(RawClassificationCode(2), 4);
  EXPECT_EQ(RawClassificationCode(3), 0);
  EXPECT_NEAR(ScaleToPpm(1.000025), 25, 1e-6);
  // A scale of zero counts as 0 ppm, where the plain formula would give -1000000.
  EXPECT_EQ(ScaleToPpm(0), 0);
}

TEST(RawValues, Atan2OrUnsetPlacesTheAxes) {
  EXPECT_EQ(Atan2OrUnset(0, 0), kUnset);
  EXPECT_DOUBLE_EQ(Atan2OrUnset(2, 0), pi / 2);
  EXPECT_DOUBLE_EQ(Atan2OrUnset(-2, 0), -pi / 2);
  // On this axis std::atan2 gives +pi for a positive zero, so the function differs from it here as
  // well as at the origin, where no direction exists and the result is kUnset.
  EXPECT_DOUBLE_EQ(Atan2OrUnset(0, -1), -pi);
  EXPECT_DOUBLE_EQ(Atan2OrUnset(1, -1), 3 * pi / 4);
}

}  // namespace
}  // namespace converter::test
