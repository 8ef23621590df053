#include "corvane/cogo/map_check.h"

#include <numbers>
#include <vector>

#include "corvane/core/geometry_matchers.h"
#include "framework/angles.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using std::numbers::pi;

MapCheckCourse Line(double azimuthDegrees, double distance) {
  return MapCheckCourse::Line(AzimuthDegreesToRadians(azimuthDegrees), distance);
}

TEST(MapCheck, ASquareWhoseLastCourseRunsLongMissesByThatMuch) {
  const std::vector courses{Line(0, 100), Line(90, 100), Line(180, 100), Line(270, 100.02)};
  const MapCheckClosure closure = CheckMap({1000, 1000}, courses);
  ASSERT_EQ(closure.corners.size(), 5u);
  EXPECT_THAT(closure.corners[2], LiesAt(1100, 1100));
  EXPECT_THAT(closure.corners.back(), LiesAt(999.98, 1000));
  EXPECT_NEAR(closure.misclosure, 0.02, 1e-9);
  EXPECT_NEAR(closure.misclosureDirection, pi, 1e-9) << "the end falls west of the start";
  EXPECT_NEAR(closure.perimeter, 400.02, 1e-9);
  EXPECT_NEAR(closure.precision, 400.02 / 0.02, 1e-3);
  // The overrun lies along the first corner's side, so the figure still holds 100 by 100.
  EXPECT_NEAR(closure.area, 10000, 1e-6);
}

TEST(MapCheck, AClosedTraverseOfArcsAndLinesAddsTheirBulges) {
  // North 100, a half circle of radius 50 turning right from north, south 100, west 100: a square with a half disc
  // on its north side, run clockwise.
  const std::vector courses{Line(0, 100), MapCheckCourse::Arc(0.0 + pi / 2, 50, pi, Turn::Right), Line(180, 100),
                            Line(270, 100)};
  const MapCheckClosure closure = CheckMap(kGridOrigin, courses);
  EXPECT_THAT(closure.corners[2], LiesAt(kGridOrigin.x + 100, kGridOrigin.y + 100));
  EXPECT_LT(closure.misclosure, 1e-9);
  EXPECT_FALSE(IsSet(closure.precision)) << "no precision for a closed figure";
  EXPECT_NEAR(closure.perimeter, 300 + 50 * pi, 1e-9);
  EXPECT_NEAR(closure.area, 10000 + pi * 50 * 50 / 2, 1e-6);

  // Run the other way round, the half circle leaves north again but turns left.
  const std::vector reversed{Line(90, 100), Line(0, 100), MapCheckCourse::Arc(pi / 2, 50, pi, Turn::Left),
                             Line(180, 100)};
  EXPECT_NEAR(CheckMap({0, 0}, reversed).area, 10000 + pi * 50 * 50 / 2, 1e-6);
}

TEST(MapCheck, AQuarterArcEndsAlongItsChord) {
  // Leaving due east and turning left through 90 on a radius of 100, the arc ends 100 east and 100 north.
  const MapCheckCourse arc = MapCheckCourse::Arc(0.0, 100, pi / 2, Turn::Left);
  EXPECT_THAT(arc.EndFrom({0, 0}), LiesAt(100, 100));
  EXPECT_NEAR(arc.Length(), 50 * pi, 1e-9);
  // Quarter disc less the triangle under the chord.
  EXPECT_NEAR(arc.SignedBulgeArea(), pi * 100 * 100 / 4 - 100 * 100 / 2, 1e-9);
}

}  // namespace
}  // namespace corvane
