/*
 * Checks straight grades and parabolic vertical curves against values that can be worked by hand.
 * The parabola tests start from one reference curve, whose input KnownPvc builds, and feed points
 * or elevations of it back through the other solving methods, which must return its length of 100.
 * The curve in a solution is optional and stays empty where the input fits none. Changing the
 * start, grades or length in KnownPvc therefore upsets expected numbers throughout the parabola
 * tests.
 */
#include "corvane/curves/vertical_curves.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;

// Half of the third decimal, because the expected stations below are written to three decimals.
constexpr double kMillimetre = 0.0005;

// The elevation is the start elevation plus grade times station difference, also backwards: 20 +
// 0.1 * (50 - 100) = 15. The station is the inverse, 20 + (48 - 50) / -0.02 = 120, and has no
// value on a grade too flat to divide by; 0.001 itself still counts as a slope.
TEST(StraightGrade, EndElevationAndEndStation) {
  EXPECT_DOUBLE_EQ(GradeEndElevation(0, 0, 0.1, 100), 10);
  EXPECT_DOUBLE_EQ(GradeEndElevation(100, 20, 0.1, 50), 15);
  EXPECT_THAT(GradeEndStation(20, 50, -0.02, 48), testing::Optional(DoubleNear(120, 1e-9)));
  EXPECT_FALSE(GradeEndStation(0, 0, 0.0009, 1));
  EXPECT_TRUE(GradeEndStation(0, 0, 0.001, 1));
}

// The grade changes by -0.15 over 100, so the elevation at x is 100 + 0.05x - 0.00075x². The high
// point lies where the slope is zero, at 0.05 * 100 / 0.15 = 33.3333.
ParabolicInput KnownPvc(ParabolicMethod method) {
  return {.method = method, .known = ProfileLocation(0, 100), .length = 100, .startGrade = 0.05, .endGrade = -0.1};
}

TEST(ParabolicCurve, ByLengthGivesTheEndsAndTheHighPoint) {
  const ParabolicSolution solved = SolveParabolicCurve(KnownPvc(ParabolicMethod::Length));
  ASSERT_TRUE(solved.curve);
  const ParabolicCurve& curve = *solved.curve;
  EXPECT_NEAR(curve.pvi.x, 50, 1e-9);
  EXPECT_NEAR(curve.pvi.z, 102.5, 1e-9);
  EXPECT_NEAR(curve.pvt.x, 100, 1e-9);
  EXPECT_NEAR(curve.pvt.z, 97.5, 1e-9);
  EXPECT_NEAR(curve.highLow.x, 33.3333, 1e-4);
  EXPECT_NEAR(curve.highLow.z, 100.8333, 1e-4);
  EXPECT_TRUE(curve.HasHighLowOnCurve());
  EXPECT_NEAR(curve.ElevationAlong(50), 100.625, 1e-9);

  // The same curve from its PVI.
  ParabolicInput fromPvi = KnownPvc(ParabolicMethod::Length);
  fromPvi.knownIsPvi = true;
  fromPvi.known = ProfileLocation(50, 102.5);
  const ParabolicSolution again = SolveParabolicCurve(fromPvi);
  ASSERT_TRUE(again.curve);
  EXPECT_NEAR(again.curve->pvc.x, 0, 1e-9);
  EXPECT_NEAR(again.curve->pvc.z, 100, 1e-9);

  ParabolicInput flat = KnownPvc(ParabolicMethod::Length);
  // The grades now differ by only 0.0005, which still gives a curve but no position for a high or
  // low point.
  flat.endGrade = 0.0505;
  EXPECT_FALSE(SolveParabolicCurve(flat).curve->highLow.HasPosition());
  flat.length = 0;
  EXPECT_EQ(SolveParabolicCurve(flat).error, TextId{1499});
}

TEST(ParabolicCurve, ThroughAPointFindsTheLength) {
  // A point of the curve above: at 50 past the PVC the elevation is 100.625.
  ParabolicInput input = KnownPvc(ParabolicMethod::ThroughPoint);
  // The point lies 1.875 below the incoming grade, and 0.15 * 50² / (2 * 1.875) gives 100. The
  // input's own length is also 100, so it is the later results of 40 and 200 that show the length
  // is worked out.
  input.through = ProfileLocation(50, 100.625);
  ParabolicSolution solved = SolveParabolicCurve(input);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 100, 1e-6);

  input.knownIsPvi = true;
  input.known = ProfileLocation(50, 102.5);
  input.through = ProfileLocation(25, 100.78125);
  solved = SolveParabolicCurve(input);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 100, 1e-6);

  // On the incoming grade before the PVI the point becomes the PVC.
  input.through = ProfileLocation(30, 102.5 - 0.05 * 20);
  solved = SolveParabolicCurve(input);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 40, 1e-9);
  EXPECT_NEAR(solved.curve->pvc.x, 30, 1e-9);

  // Under the PVI but not at it there is no parabola, and the failure has no text.
  input.through = ProfileLocation(50, 101);
  solved = SolveParabolicCurve(input);
  EXPECT_FALSE(solved.curve);
  EXPECT_EQ(solved.error, TextId{});

  // With the PVC known, a point on the incoming grade fits none.
  ParabolicInput onGrade = KnownPvc(ParabolicMethod::ThroughPoint);
  // The grade itself reaches 100 + 0.05 * 40 = 102 here, so the offset from it is zero and no
  // finite length fits.
  onGrade.through = ProfileLocation(40, 102);
  EXPECT_FALSE(SolveParabolicCurve(onGrade).curve);

  // Between two equal grades the lower end stands for the low point.
  onGrade.endGrade = 0.0505;
  // The offset is only 0.008, so an error in it grows 25000 times in the length; hence the wide
  // tolerance of 1e-3.
  onGrade.through = ProfileLocation(80, 100 + 0.05 * 80 + 0.0005 * 80 * 80 / 400);
  solved = SolveParabolicCurve(onGrade);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 200, 1e-3);
  EXPECT_NEAR(solved.curve->highLow.x, 0, 1e-9);
}

TEST(ParabolicCurve, FromTheHighPointElevation) {
  ParabolicInput input = KnownPvc(ParabolicMethod::HighLowElevation);
  input.highLowElevation = 100 + 0.05 * 0.05 * 100 / (2 * 0.15);
  ParabolicSolution solved = SolveParabolicCurve(input);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 100, 1e-9);
  EXPECT_NEAR(solved.curve->highLow.x, 33.3333, 1e-4);
  EXPECT_FALSE(solved.gradesAlike);

  input.knownIsPvi = true;
  // From the PVI the PVC elevation depends on the length too: 102.5 - 0.025L + 0.0025L / 0.3 =
  // 100.8333 again gives L = 100.
  input.known = ProfileLocation(50, 102.5);
  solved = SolveParabolicCurve(input);
  ASSERT_TRUE(solved.curve);
  EXPECT_NEAR(solved.curve->length, 100, 1e-9);

  // Two rising grades have no turning point between them, so no length can be found from its
  // elevation.
  input.startGrade = 0.02;
  input.endGrade = 0.04;
  EXPECT_TRUE(SolveParabolicCurve(input).gradesAlike);
  input.startGrade = 0.0005;
  EXPECT_EQ(SolveParabolicCurve(input).error, TextId{2593});
}

TEST(ParabolicCurve, StationsAtAnElevation) {
  const ParabolicCurve curve = *SolveParabolicCurve(KnownPvc(ParabolicMethod::Length)).curve;
  EXPECT_THAT(ParabolicStationsAtElevation(curve, 100.5).stations,
              ElementsAre(DoubleNear(12.251, kMillimetre), DoubleNear(54.415, kMillimetre)));
  // Just under the top at 100.8333 the two stations draw together, yet both are still reported, in
  // rising order.
  EXPECT_THAT(ParabolicStationsAtElevation(curve, 100.83).stations,
              ElementsAre(DoubleNear(31.225, kMillimetre), DoubleNear(35.442, kMillimetre)));
  EXPECT_EQ(ParabolicStationsAtElevation(curve, 102).error, TextId{3222});
  // The parabola reaches 90 only near -87 and 154, both outside the curve's 0 to 100, so no
  // station is given.
  const StationsAtElevation below = ParabolicStationsAtElevation(curve, 90);
  EXPECT_EQ(below.error, TextId{1186});
  EXPECT_TRUE(below.stations.empty());
}

}  // namespace
}  // namespace corvane
