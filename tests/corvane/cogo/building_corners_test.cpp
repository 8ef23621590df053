#include "corvane/cogo/building_corners.h"

#include <cmath>
#include <numbers>

#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;

constexpr double kDegree = std::numbers::pi / 180;

TEST(BuildingCorners, TwoFacesMeetWhereTheirLinesCrossAtTheNearestShotsElevation) {
  // Face 1 along the x axis, face 2 the line x = 20: they meet at (20, 0), nearest to the shot at (20, 5).
  const auto corner = CornerOfTwoFaces({{0, 0, 10}, {10, 0, 10.5}}, {{20, 5, 11}, {20, 15, 11.2}});
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->corner, IsAt({20, 0, 11}));
  EXPECT_NEAR(corner->rms, 0, 1e-9);
  EXPECT_FALSE(CornerOfTwoFaces({{0, 0, 0}, {10, 0, 0}}, {{0, 5, 0}, {10, 5, 0}}));
  EXPECT_FALSE(CornerOfTwoFaces({{0, 0, 0}}, {{20, 5, 0}, {20, 15, 0}}));
}

TEST(BuildingCorners, AFaceOfThreeShotsIsFittedAndItsResidualsShown) {
  // Offsets of +10, -20 and +10 mm about the x axis: the fit is the axis, and the RMS is sqrt(600 / 3) mm.
  const auto corner = CornerOfTwoFaces({{0, 0.01, 0}, {5, -0.02, 0}, {10, 0.01, 0}}, {{20, 5, 0}, {20, 15, 0}});
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->corner, IsAt({20, 0, 0}));
  EXPECT_THAT(corner->residuals, ElementsAre(DoubleNear(0.01, 1e-9), DoubleNear(-0.02, 1e-9), DoubleNear(0.01, 1e-9),
                                             DoubleNear(0, 1e-9), DoubleNear(0, 1e-9)));
  EXPECT_NEAR(corner->rms, std::sqrt(6e-4 / 5), 1e-9);
}

TEST(BuildingCorners, TheOtherFaceLeavesAtItsAngleOnTheSideOfItsShot) {
  // Face along x towards the corner; the other face through (20, +-5). At 90 degrees the corner is (20, 0); at 60
  // degrees it lies 5 / tan 60 = 2.887 beyond, on either side.
  struct Case {
    double angle;
    CLocation other;
    double x;
  };
  for (const Case& test : {Case{90, {20, 5, 3}, 20}, Case{60, {20, 5, 3}, 20 + 5 / std::tan(60 * kDegree)},
                           Case{60, {20, -5, 3}, 20 + 5 / std::tan(60 * kDegree)},
                           Case{120, {20, 5, 3}, 20 - 5 / std::tan(60 * kDegree)}}) {
    SCOPED_TRACE(test.angle);
    const auto corner = CornerOfFaceAndAngle({{0, 0, 1}, {10, 0, 2}}, test.other, test.angle * kDegree);
    ASSERT_TRUE(corner);
    EXPECT_THAT(corner->corner, IsAt({test.x, 0, 3}));
  }
}

TEST(BuildingCorners, ACornerAlongAFaceLiesBeyondTheLastShot) {
  const auto corner = CornerAlongFace({{100, 100, 5}, {100, 110, 6}}, 2.5);
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->corner, IsAt({100, 112.5, 6}));
}

TEST(BuildingCorners, ALineMeetsAPlaneInThreeDimensions) {
  // The wall x = 30, and a line at y = 5 rising 1 in 10: it meets the wall at 30, 5, 5.
  const auto corner = CornerOfPlaneAndLine({{30, 0, 0}, {30, 10, 0}, {30, 0, 10}}, {{0, 5, 2}, {10, 5, 3}});
  ASSERT_TRUE(corner);
  EXPECT_THAT(corner->corner, IsAt({30, 5, 5}));
  EXPECT_FALSE(CornerOfPlaneAndLine({{30, 0, 0}, {30, 10, 0}, {30, 20, 0}}, {{0, 5, 2}, {10, 5, 3}}));
  EXPECT_FALSE(CornerOfPlaneAndLine({{30, 0, 0}, {30, 10, 0}, {30, 0, 10}}, {{0, 5, 2}, {0, 15, 3}}));
}

}  // namespace
}  // namespace corvane
