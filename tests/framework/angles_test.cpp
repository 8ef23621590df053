/*
 * Checks the angle conversions against worked values: each table row names a function, its input
 * and the result. The other tests cover the packing of whole minutes, the arc tangent's edge
 * cases, the averaging of two directions and the turn into a local frame.
 */
#include "framework/angles.h"

#include "support/test_kit.h"

namespace framework {
namespace {

TEST(Angles, ReduceAndConvert) {
  struct Case {
    double (*function)(double);
    double input;
    double expected;
  };
  // DMS packs minutes and seconds as decimals: 10.999999 degrees is 10 degrees, 59 minutes and
  // 59.9964 seconds and becomes 10.59599964. Minutes past 59 carry over, so 10.75 reads as 11.25.
  const Case cases[] = {
      {mod2PI, kTwoPi, 0},
      {mod2PI, -kHalfPi, 3 * kHalfPi},
      {mod2PI, 7 * kPi, kPi},
      {modPI, -0.5, kPi - 0.5},
      {mod400, -1, 399},
      {VerticalAngleFromZenithFolded, 3 * kHalfPi, 0},
      {VerticalAngleFromZenithFolded, 5, 5 - 3 * kHalfPi},
      {ZenithFromVerticalAngle, -0.25, kHalfPi + 0.25},
      {GradsToRadians, -100, 3 * kHalfPi},
      {RadiansToGrads, -kHalfPi, 300},
      {MilsToRadians, 1600, kHalfPi},
      {RadiansToMils, -kHalfPi, 4800},
      {AzimuthDegreesToRadians, 180, 3 * kHalfPi},
      {DegreesToRadians, -90, 3 * kHalfPi},
      {DegreesToDms, -10.5, 349.30},
      {DegreesToDms, 360, 0},
      {DegreesToDms, 10.999999, 10.59599964},
      {DegreesToDmsUnreduced, -10.5, -10.30},
      {SignedDegreesToDms, -370.5, -10.30},
      {SignedDegreesToDmsUnreduced, -370.5, -370.30},
      {DmsToDegrees, -10.30, 349.5},
      {DmsToDegrees, 10.75, 11.25},
      {SignedDmsToDegrees, -370.3036, -10.51},
      {DmsToDegreesUnreduced, -370.30, -370.5},
      {DmsToRadians, -90, 3 * kHalfPi},
      {DmsToRadiansUnreduced, -450, -5 * kHalfPi},
      {NmeaToRadians, -4807.038, -48.1173 * kRadiansPerDegree},
      {RadiansToNmea, 48.1173 * kRadiansPerDegree, 4807.038},
  };
  for (const Case& each : cases) {
    // The loop variable must stay a reference, since the row number comes from its address within
    // the table.
    EXPECT_NEAR(each.function(each.input), each.expected, 1e-9) << "row " << &each - cases;
  }
}

TEST(Angles, EveryWholeMinuteSurvivesPacking) {
  for (int minutes = 0; minutes < 360 * 60; ++minutes) {
    // 754 minutes become 1234 and then 12.34. Many such decimals have no exact binary form, so
    // cutting off digits could lose a minute.
    const double packed = (minutes / 60 * 100 + minutes % 60) / 100.0;
    ASSERT_NEAR(DmsToDegrees(packed), minutes / 60.0, 1e-11) << packed;
    ASSERT_NEAR(DmsToDegrees(DegreesToDms(minutes / 60.0)), minutes / 60.0, 1e-11) << packed;
  }
}

TEST(Angles, ArcTangentCoversTheQuadrantsAndRefusesTheZeroVector) {
  EXPECT_EQ(ArcTangent2(0, 0), kUnset);
  // Unlike std::atan2, which returns plus pi here, the negative x axis gives minus pi.
  EXPECT_EQ(ArcTangent2(0, -1), -kPi);
  EXPECT_EQ(ArcTangent2(-1, 0), -kHalfPi);
  EXPECT_DOUBLE_EQ(ArcTangent2(1, -1), 0.75 * kPi);
  EXPECT_DOUBLE_EQ(ArcTangent2(-1, -1), -0.75 * kPi);
}

TEST(Angles, APairIsAlignedAcrossZero) {
  double first = -0.1;
  double second = 0.3;
  AlignAnglePair(first, second);
  // With -0.1 first reduced to just under two pi, the plain mean would point the opposite way, at
  // pi + 0.1.
  EXPECT_NEAR(mod2PI((first + second) / 2), 0.1, 1e-12);
}

TEST(Angles, EarthCentredDifferencesBecomeEastNorthUp) {
  // At 30° N, 60° E, from the unit vectors of that place.
  const double root3 = std::sqrt(3.0);
  const Vector3 local = EarthCentredToLocal({100, 200, 300}, kPi / 6, kPi / 3);
  EXPECT_NEAR(local.x, 100 - 50 * root3, 1e-9);
  EXPECT_NEAR(local.y, 100 * root3 - 25, 1e-9);
  EXPECT_NEAR(local.z, 25 * root3 + 300, 1e-9);
}

}  // namespace
}  // namespace framework
