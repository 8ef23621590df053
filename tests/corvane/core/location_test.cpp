/*
 * Checks how points compare, invert and move, and how plan extents grow from them, with figures
 * that can be worked by hand. Planar cases hold easting in x and northing in y; geodetic ones hold
 * latitude and longitude in radians. Many cases pin what becomes of an unset coordinate, which
 * must stay unset or be refused rather than pass for a number.
 */
#include "corvane/core/directions.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/core/plan_extents.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

TEST(Location, EqualityKnowsUnsetCoordinates) {
  const CLocation nowhere = CLocation::InitNull();
  const struct {
    CLocation first, second;
    bool horizontal, full;
  } cases[] = {
      {{5, 7}, {5.0009, 7}, true, true},  {{5, 7}, {5.0008, 7.0008}, false, false},
      {{5, 7, 1}, {5, 7}, true, false},   {{5, 7, 1}, {5, 7, 1.002}, true, false},
      {{5, 7, -1e8}, {5, 7}, true, true}, {nowhere, {kUnset, 3}, true, true},
      {nowhere, {0, 0}, false, false},
  };
  for (const auto& [first, second, horizontal, full] : cases) {
    SCOPED_TRACE(testing::PrintToString(first) + testing::PrintToString(second));
    EXPECT_EQ(first.HorizontalEquals(second), horizontal);
    EXPECT_EQ(second.Equals(first), full);
  }
}

TEST(Location, InversesAndMovesAgree) {
  const CLocation from{10, 20, 5};
  const CLocation to{13, 24, 17};
  const Inverse3D inverse = from.InverseTo3D(to);
  EXPECT_DOUBLE_EQ(inverse.distance, 5);
  EXPECT_DOUBLE_EQ(inverse.direction, std::atan(4.0 / 3));
  EXPECT_DOUBLE_EQ(from.SlopeDistanceTo(to), 13);
  EXPECT_DOUBLE_EQ(to.VerticalAngleTo(from), -std::atan(12.0 / 5));
  EXPECT_TRUE(from.PointAtDirectionDistanceHeight(inverse.direction, 5, inverse.dElevation).Equals(to));
  EXPECT_DOUBLE_EQ(from.InverseTo({0, 20}).direction, -kPi);
}

TEST(Location, WhatIsUnsetStaysUnset) {
  const CLocation complete{1, 2, 3};
  EXPECT_EQ(complete.InverseTo(complete).distance, 0);
  EXPECT_EQ(complete.InverseTo(complete).direction, kUnset);
  EXPECT_EQ(complete.InverseTo(CLocation::InitNull()).distance, kUnset);
  EXPECT_EQ(complete.Difference({0, 0}).z, kUnset);
  EXPECT_EQ(CLocation(1, 2).Scale(-1).z, kUnset);
  EXPECT_EQ(complete.SlopeDistanceTo({0, 0}), kUnset);
  EXPECT_TRUE(complete.PointAtDirectionDistance(kUnset, 10, false).Equals({1, 2}));
}

TEST(Location, GeodeticTolerancesAreMetresOnTheGround) {
  constexpr double kMetre = 1 / 6378000.0;
  // At 60 degrees north a radian of longitude spans half of what it does at the equator, so 2 *
  // kMetre of it is one metre.
  const CLocation at60North{kPi / 3, 0.2, 0};
  const CLocation metreEast{kPi / 3, 0.2 + 2 * kMetre, 0.5};
  EXPECT_TRUE(metreEast.IsWithinTolerance(at60North, 1.01));
  EXPECT_FALSE(metreEast.IsWithinTolerance(at60North, 0.99));
  EXPECT_FALSE(metreEast.IsWithinTolerances(at60North, 2, 0.4));
  EXPECT_FALSE(metreEast.WithElevation(kUnset).IsWithinTolerance(at60North, 2));
  EXPECT_TRUE(metreEast.WithElevation(kUnset).IsWithinGeodeticDistance(at60North, 2));
  EXPECT_TRUE(CLocation::LocalOffsetBetween(metreEast, at60North).Equals({1, 0, 0.5}));
  EXPECT_TRUE(CLocation(kHalfPi, -3, 0).IsWithinTolerance({kHalfPi, 0, 0}, 0.001));
  // The longitudes lie a metre either side of the 180 degree meridian, so the offset must be 2 m,
  // not nearly a whole turn.
  EXPECT_THAT(CLocation::LocalOffsetBetween({0, kMetre - kPi, 0}, {0, kPi - kMetre, 0}), LiesAt(2, 0));
}

TEST(Location, ReadsAndWritesAReductionRecord) {
  CSurveyFileRecordPointReduction reduction;
  CLocation(1, 2, 3).StoreToPointData(&reduction);
  EXPECT_EQ(reduction.m_currentEast, 1);
  EXPECT_EQ(reduction.m_currentNorth, 2);
  EXPECT_TRUE(CLocation(&reduction).Equals({1, 2, 3}));
  EXPECT_FALSE(CLocation(nullptr).HasPosition());
}

TEST(PlanExtents, GrowsAroundASinglePoint) {
  PlanExtents extents;
  ExtendExtentsByLocation(extents, {kUnset, 4});
  extents.Inflate(0.15);
  EXPECT_TRUE(extents.IsEmpty());

  ExtendExtentsByLocation(extents, {10, -20});
  // The minimum sizes reach out to each side, so the point grows to 2 by 4. Inflating by 0.15 of
  // that adds 0.3 and 0.6 a side: 10 ± 1.3 and -20 ± 2.6.
  extents.EnsureMinimumSize(1, 2);
  extents.Inflate(0.15);
  EXPECT_THAT(CLocation(extents.minEasting, extents.minNorthing), LiesAt(8.7, -22.6));
  EXPECT_THAT(CLocation(extents.maxEasting, extents.maxNorthing), LiesAt(11.3, -17.4));
}

}  // namespace
}  // namespace corvane
