#include "corvane/format/directions.h"

#include <GeographicLib/UTMUPS.hpp>

#include "framework/angles.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kArcSecond = kPi / 180 / 3600;

double Degrees(double degrees) {
  return degrees * kRadiansPerDegree;
}

TEST(Directions, AreComparedTheShortWayRound) {
  EXPECT_TRUE(AnglesAreEqual(0, kTwoPi - 1e-7));
  EXPECT_TRUE(AnglesAreEqual(Degrees(10), Degrees(370)));
  EXPECT_FALSE(AnglesAreEqual(Degrees(10), Degrees(10) + 1.0001 * kArcSecond));

  EXPECT_NEAR(AngleDifference(Degrees(10), Degrees(350), false), Degrees(20), 1e-12);
  EXPECT_NEAR(AngleDifference(Degrees(350), Degrees(10), false), Degrees(-20), 1e-12);
  EXPECT_NEAR(AngleDifference(Degrees(350), Degrees(10), true), Degrees(20), 1e-12);
  for (const bool absolute : {false, true}) {
    EXPECT_EQ(AngleDifference(kUnset, 1, absolute), kUnset);
    EXPECT_EQ(AngleDifference(1, kUnset, absolute), kUnset);
  }
}

TEST(Directions, ACurveBetweenTwoTangentsMeetsBothAtTheRadius) {
  // Heading east into an intersection at (100, 0) and leaving it to the north, on a curve of radius 100.
  const CurveFromPi left = SolveCurveFromPi(0, kHalfPi, {100, 0}, 100);
  EXPECT_NEAR(left.start.x(), 0, 1e-9);
  EXPECT_NEAR(left.start.y(), 0, 1e-9);
  EXPECT_NEAR(left.end.x(), 100, 1e-9);
  EXPECT_NEAR(left.end.y(), 100, 1e-9);
  EXPECT_NEAR(left.centre.x(), 0, 1e-9);
  EXPECT_NEAR(left.centre.y(), 100, 1e-9);
  EXPECT_NEAR(left.arcLength, 50 * kPi, 1e-9);
  EXPECT_NEAR(left.backEastingOffset, 100, 1e-9);
  EXPECT_NEAR(left.aheadEastingOffset, 0, 1e-9);

  // The same turn to the south puts the centre on the other side.
  const CurveFromPi right = SolveCurveFromPi(0, -kHalfPi, {100, 0}, 100);
  EXPECT_NEAR(right.centre.x(), 0, 1e-9);
  EXPECT_NEAR(right.centre.y(), -100, 1e-9);

  const CurveFromPi straight = SolveCurveFromPi(Degrees(30), Degrees(30), {10, 20}, 250);
  EXPECT_NEAR(straight.start.x(), 10, 1e-9);
  EXPECT_NEAR(straight.end.y(), 20, 1e-9);
  EXPECT_NEAR(straight.arcLength, 0, 1e-9);
}

TEST(Directions, TheUtmZoneFollowsTheGridsExceptions) {
  const struct {
    double latitude, longitude;
    const char* zone;
  } cases[] = {
      {57, 5, "32 North"},        {57, 2, "31 North"},  {75, 10, "33 North"},  {75, 8, "31 North"},
      {75, 40, "37 North"},       {40, 10, "32 North"}, {-40, 10, "32 South"}, {0, -177, "1 North"},
      {-79.9, 179.9, "60 South"}, {84, 10, ""},         {-80, 10, ""},         {10, 180, "1 North"},
      {-10, -150, "6 South"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetUtmZoneName(Degrees(c.latitude), Degrees(c.longitude)), c.zone) << c.latitude << " " << c.longitude;
  }
}

// GeographicLib names the same zones, but for UPS at exactly 80 degrees south, where the formatter gives none.
TEST(Directions, TheUtmZoneAgreesWithGeographicLibOverTheWorld) {
  // Every boundary of a zone or an exception is a node of the grid, and so are both ends of the longitudes.
  constexpr double kStep = 0.5;
  int compared = 0;
  for (double latitude = -80 + kStep; latitude < 84; latitude += kStep) {
    for (double longitude = -180; longitude <= 180; longitude += kStep) {
      const int zone = GeographicLib::UTMUPS::StandardZone(latitude, longitude);
      const QString expected = QString("%1 %2").arg(zone).arg(latitude < 0 ? "South" : "North");
      ASSERT_EQ(GetUtmZoneName(Degrees(latitude), Degrees(longitude)), expected) << latitude << " " << longitude;
      ++compared;
    }
  }
  EXPECT_GT(compared, 200'000);
}

}  // namespace
}  // namespace corvane
