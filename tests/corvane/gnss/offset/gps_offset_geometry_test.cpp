/*
 * Checks the plane geometry behind laser offsets: where two measured distances cross, when they do
 * not, and how heights add up to an elevation.
 */
#include "corvane/document/gps_offset_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

constexpr double kMillimetre = 0.001;

TEST(OffsetCircles, TwoCirclesMeetOnEitherSideOfTheLineBetweenTheirCentres) {
  // Half the 10 m between the centres is 5, and the square root of 50 - 25 is 5 too, so the
  // circles cross at (5, -5) and (5, 5).
  const double radius = 10 * std::sqrt(0.5);
  const auto meet = IntersectLaserCircles({0, 0, 0}, {10, 0, 0}, radius, radius);
  ASSERT_TRUE(meet);
  EXPECT_NEAR((*meet)[0].x, 5, kMillimetre) << "to the right of the line from the first point";
  EXPECT_NEAR((*meet)[0].y, -5, kMillimetre);
  EXPECT_NEAR((*meet)[1].x, 5, kMillimetre);
  EXPECT_NEAR((*meet)[1].y, 5, kMillimetre);
}

TEST(OffsetCircles, CirclesThatTouchMeetOnceAndCirclesApartNotAtAll) {
  const auto touch = IntersectLaserCircles({0, 0, 0}, {10, 0, 0}, 5, 5);
  ASSERT_TRUE(touch);
  EXPECT_NEAR((*touch)[0].x, 5, kMillimetre);
  EXPECT_NEAR((*touch)[0].HorizontalDistanceTo((*touch)[1]), 0, kMillimetre);
  EXPECT_FALSE(IntersectLaserCircles({0, 0, 0}, {10, 0, 0}, 4, 5));
  EXPECT_FALSE(IntersectLaserCircles({0, 0, 0}, {0.0005, 0, 0}, 4, 5)) << "points at the same place";
}

TEST(OffsetElevation, AnyUnsetPartLeavesTheElevationUnset) {
  // The second height is added and the third taken off: 50 + 1.5 - 1.
  EXPECT_DOUBLE_EQ(ElevationFrom(50, 1.5, 1), 50.5);
  EXPECT_FALSE(IsSet(ElevationFrom(kUnset, 1.5, 1)));
  EXPECT_FALSE(IsSet(ElevationFrom(50, kUnset, 1)));
}

}  // namespace
}  // namespace corvane
