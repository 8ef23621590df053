/*
 * Checks plane geometry, curve completion, slope reduction and the curve solver against
 * hand-worked figures, and in places against a second method run over seeded random input.
 * Directions are in radians, counter-clockwise from the x axis. Most curve tests go through
 * Solved, which sets two parts of a curve and solves it. A successful solve also replaces what
 * LastCurveValues returns, and that outlives the curve, so the tests that read it first solve a
 * curve of their own.
 */
#include "corvane/core/plane_geometry.h"

#include <complex>
#include <random>

#include "corvane/core/curve_completion.h"
#include "corvane/core/curve_solver.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/core/slope_reduction.h"
#include "framework/run_memory.h"
#include "support/program/job_units.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

TEST(Intersections, OfLines) {
  EXPECT_THAT(IntersectDirections({0, 0}, {10, 0}, kPi / 4, kHalfPi), Optional(LiesAt(10, 10)));
  EXPECT_FALSE(IntersectDirections({0, 0}, {10, 0}, 1, 1 + kPi));
  // The arguments run start, start, end, end, so the first line is the x axis and the second is x
  // = -3. Lines have no ends: the crossing 3 behind the first start is still found, with a
  // negative distance.
  const auto behind = IntersectLines({0, 0}, {-3, 5}, {1, 0}, {-3, 6});
  ASSERT_TRUE(behind);
  EXPECT_THAT(behind->location, LiesAt(-3, 0));
  EXPECT_NEAR(behind->distanceAlongFirst, -3, 1e-12);
}

TEST(Intersections, OfALineAndACircle) {
  // The points come in the order the line is travelled. It runs south at x = 13, 3 from the
  // centre, so the crossings lie sqrt(25 - 9) = 4 above and below the centre, the northern one
  // first.
  EXPECT_THAT(IntersectLineCircle({13, 50}, {13, 40}, {10, 20}, 5), ElementsAre(LiesAt(13, 24), LiesAt(13, 16)));
  EXPECT_THAT(IntersectLineCircle({0, 5.00001}, {1, 5.00001}, {0, 0}, 5), ElementsAre(LiesAt(0, 5)));
  EXPECT_THAT(IntersectLineCircle({0, 5.001}, {1, 5.001}, {0, 0}, 5), IsEmpty());
}

TEST(Intersections, OfCircles) {
  EXPECT_THAT(IntersectCircles({0, 0}, 5, {8, 0}, 5), ElementsAre(LiesAt(4, 3), LiesAt(4, -3)));
  EXPECT_THAT(IntersectCircles({0, 0}, 30, {40, 0}, 50), ElementsAre(LiesAt(0, 30), LiesAt(0, -30)));
  EXPECT_THAT(IntersectCircles({0, 0}, 3, {8, 0}, 5), ElementsAre(LiesAt(3, 0)));
  EXPECT_THAT(IntersectCircles({0, 0}, 30, {4, 0}, 5), IsEmpty());
  EXPECT_THAT(IntersectCircles({0, 0}, 5, {0, 0}, 5), IsEmpty());
}

TEST(Intersections, OfCirclesThatTouchOrMissAtTheirEdges) {
  const auto at = [](double east, double north) { return kGridOrigin.AddScaledVector(1, east, north); };
  // A base of 100.008 m at grid coordinates, heading 3-4-5 north-east, as the difference of the coordinates gives it.
  const CLocation from = at(0, 0);
  const CLocation to = at(60.0048, 80.0064);
  const double base = std::hypot(to.x - from.x, to.y - from.y);
  // A negative distance falls behind the first centre, where the first circle touches a larger one
  // that surrounds it.
  const auto onBase = [&](double distance) {
    return from.AddScaledVector(distance / base, to.x - from.x, to.y - from.y);
  };
  // Radii 5e-11 off exact touching must still give a single point: that is less than the step
  // between doubles at a northing of five million, about 9e-10. An error of 1e-4 is a real gap and
  // gives none.
  const struct {
    const char* what;
    CLocation firstCentre;
    double firstRadius;
    CLocation secondCentre;
    double secondRadius;
    std::vector<CLocation> expected;
  } cases[] = {
      {"crossing", at(0, 0), 5, at(8, 0), 5, {at(4, 3), at(4, -3)}},
      {"touching from outside", at(0, 0), 3, at(8, 0), 5, {at(3, 0)}},
      {"touching from inside, the first larger", at(0, 0), 10, at(4, 0), 6, {at(10, 0)}},
      {"touching from inside, the first smaller", at(0, 0), 6, at(4, 0), 10, {at(-6, 0)}},
      {"concentric and equal", at(0, 0), 5, at(0, 0), 5, {}},
      {"concentric", at(0, 0), 5, at(0, 0), 7, {}},
      {"one inside the other", at(0, 0), 30, at(4, 0), 5, {}},
      {"apart", at(0, 0), 3, at(8, 0), 4.99, {}},
      {"missing from outside by rounding", from, 40, to, base - 40 + 5e-11, {onBase(40)}},
      {"missing from inside by rounding", from, 40, to, base + 40 + 5e-11, {onBase(-40)}},
      {"a tenth of a millimetre apart", from, 40, to, base - 40 - 1e-4, {}},
      {"a tenth of a millimetre inside", from, 40, to, base + 40 + 1e-4, {}},
  };
  for (const auto& [what, firstCentre, firstRadius, secondCentre, secondRadius, expected] : cases) {
    SCOPED_TRACE(what);
    const std::vector<CLocation> found = IntersectCircles(firstCentre, firstRadius, secondCentre, secondRadius);
    // The sizes must match before the loop, which indexes both lists. The order of the points is
    // part of what is checked.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t index = 0; index < found.size(); ++index) {
      EXPECT_THAT(found[index], LiesAt(expected[index].x, expected[index].y));
    }
  }
}

TEST(Intersections, OfRandomCirclesLieOnBothAndLeftOfTheBaseFirst) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> coordinate(-200, 200);
  std::uniform_real_distribution<double> radius(1, 300);
  int crossings = 0;
  for (int trial = 0; trial < 5000; ++trial) {
    const CLocation first = kGridOrigin.AddScaledVector(1, coordinate(random), coordinate(random));
    const CLocation second = kGridOrigin.AddScaledVector(1, coordinate(random), coordinate(random));
    const double r1 = radius(random);
    const double r2 = radius(random);
    const double apart = std::hypot(second.x - first.x, second.y - first.y);
    const std::vector<CLocation> found = IntersectCircles(first, r1, second, r2);
    if (apart > r1 + r2 + 1e-6 || apart < std::abs(r1 - r2) - 1e-6) {
      EXPECT_THAT(found, IsEmpty());
      continue;
    }
    if (apart > r1 + r2 - 1e-6 || apart < std::abs(r1 - r2) + 1e-6) continue;  // Too near touching to say.
    // By the cosine rule, the angle at the first centre between the base and each crossing.
    const double angle = std::acos((r1 * r1 + apart * apart - r2 * r2) / (2 * r1 * apart));
    const double base = std::atan2(second.y - first.y, second.x - first.x);
    // Signed distance along the base to the chord through both crossings. It turns negative when
    // the second circle reaches round behind the first centre: radii 3 and 6 with centres 4 apart
    // give (9 + 16 - 36) / 8 = -1.375.
    const double along = r1 * std::cos(angle);
    // The first lies left of the base, or right of it when the crossings lie behind the first centre.
    const double firstSide = along < 0 ? -angle : angle;
    ASSERT_EQ(found.size(), 2U) << "trial " << trial;
    ++crossings;
    EXPECT_THAT(found[0], LiesAt(first.x + r1 * std::cos(base + firstSide), first.y + r1 * std::sin(base + firstSide)));
    EXPECT_THAT(found[1], LiesAt(first.x + r1 * std::cos(base - firstSide), first.y + r1 * std::sin(base - firstSide)));
  }
  EXPECT_GT(crossings, 1000);
}

TEST(Angles, DistanceAndDirectionBetweenPlanePoints) {
  const struct {
    double x1, y1, x2, y2, distance, direction;
  } cases[] = {
      {0, 0, 0, 1, 1, kHalfPi},
      {0, 0, -1, 0, 1, -kPi},  // straight back along the x axis is -pi, never pi
      {0, 0, 3, -4, 5, -std::atan2(4, 3)},
      {2, 2, -1, 6, 5, kPi - std::atan2(4, 3)},
      {1e6, 5e6, 1e6 + 3, 5e6 + 4, 5, std::atan2(4, 3)},
  };
  for (const auto& c : cases) {
    const Inverse inverse = DistanceAndDirection(c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(inverse.distance, c.distance, 1e-9) << c.x2 << " " << c.y2;
    EXPECT_NEAR(inverse.direction, c.direction, 1e-12) << c.x2 << " " << c.y2;
  }
  const Inverse same = DistanceAndDirection(7, 8, 7, 8);
  EXPECT_EQ(same.distance, 0);
  EXPECT_FALSE(IsSet(same.direction));
}

TEST(Angles, AtAVertexCounterClockwiseFromTheFirstPointWithItsExplement) {
  const auto right = AngleAtVertex(1, 0, 0, 0, 0, 1);
  ASSERT_TRUE(right);
  EXPECT_NEAR(right->angle, kHalfPi, 1e-12);
  EXPECT_NEAR(right->explement, 3 * kHalfPi, 1e-12);
  const auto back = AngleAtVertex(0, 1, 0, 0, 1, 0);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->angle, 3 * kHalfPi, 1e-12) << "the other way round is the rest of the turn";
  // Both legs point the same way, and the angle comes out as a full turn, not 0: its range is
  // above 0 up to and including 2 pi.
  const auto same = AngleAtVertex(2, 2, 1, 1, 5, 5);
  ASSERT_TRUE(same);
  EXPECT_DOUBLE_EQ(same->angle, kTwoPi);
  EXPECT_DOUBLE_EQ(same->explement, 0);
  EXPECT_FALSE(AngleAtVertex(0, 0, 0, 0, 1, 1));
  EXPECT_FALSE(AngleAtVertex(1, 1, 0, 0, 0, 0));

  // Against the argument of the quotient of the two legs as complex numbers.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  for (int trial = 0; trial < 2000; ++trial) {
    const std::complex<double> a(coordinate(random), coordinate(random));
    const std::complex<double> v(coordinate(random), coordinate(random));
    const std::complex<double> b(coordinate(random), coordinate(random));
    // The quotient's argument is the turn from the first leg to the second, between -pi and pi.
    // Legs along y and then x give -pi / 2, which the added full turn makes 3 pi / 2.
    double expected = std::arg((b - v) / (a - v));
    if (expected <= 0) expected += kTwoPi;
    const auto found = AngleAtVertex(a.real(), a.imag(), v.real(), v.imag(), b.real(), b.imag());
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->angle, expected, 1e-9) << "trial " << trial;
    EXPECT_NEAR(found->angle + found->explement, kTwoPi, 1e-12);
  }
}

TEST(Angles, AtACornerAndAcrossTheSeam) {
  // The path goes east to the corner, then north. Both angles run from the leg back to the first
  // point, at direction pi, to the leg ahead at pi / 2. The deflection is from the path carried
  // straight on, positive to the left.
  const auto leftTurn = ComputeAnglesBetweenLines({-1, 0}, {0, 0}, {0, 1}).value();
  EXPECT_DOUBLE_EQ(leftTurn.counterClockwise, 3 * kHalfPi);
  EXPECT_DOUBLE_EQ(leftTurn.clockwise, kHalfPi);
  EXPECT_NEAR(leftTurn.deflection, kHalfPi, 1e-12);
  EXPECT_DOUBLE_EQ(ComputeAnglesBetweenLines({3, 4}, {0, 0}, {3, 4}).value().counterClockwise, kTwoPi);
  EXPECT_FALSE(ComputeAnglesBetweenLines({0, 0}, {0, 0}, {3, 4}));

  // 2 pi - 0.1 is the direction -0.1, so the bisector is 0.1; the plain mean of the two numbers,
  // about 3.24, would point the other way.
  EXPECT_NEAR(mod2PI(BisectorDirection(0.3, kTwoPi - 0.1)), 0.1, 1e-12);
  EXPECT_NEAR(SmallerAngleBetween(0.3, kTwoPi - 0.1), 0.4, 1e-12);
  EXPECT_NEAR(ClockwiseAngle(0.3, kTwoPi - 0.1), 0.4, 1e-12);
}

TEST(Triangles, AreSolvedFromSidesAndAngles) {
  const Triangle right = TriangleFromThreeSides(3, 4, 5).value();
  EXPECT_DOUBLE_EQ(right.angleC, kHalfPi);
  EXPECT_DOUBLE_EQ(right.area, 6);
  EXPECT_FALSE(TriangleFromThreeSides(1, 2, 3));

  // The angle lies between the two given sides, so the third is sqrt(3 + 1 - 3) = 1. The angle
  // facing sqrt(3) is 120 degrees, which the sine rule alone could take for 60, as both have the
  // same sine.
  const Triangle obtuse = TriangleFromSidesAndAngle(std::sqrt(3), kPi / 6, 1).value();
  EXPECT_NEAR(obtuse.sideC, 1, 1e-12);
  EXPECT_NEAR(obtuse.angleA, 2 * kPi / 3, 1e-12);
  EXPECT_NEAR(obtuse.angleB, kPi / 6, 1e-12);
}

TEST(CircleThroughThreePoints, KnowsTheTurnOfEveryHalfCircle) {
  for (double from = 0; from < kTwoPi; from += 0.1) {
    for (const Turn turn : {Turn::Left, Turn::Right}) {
      const auto at = [&](double sweep) {
        return kGridOrigin.PointAtDirectionDistance(from + TurnSign(turn) * sweep, 37);
      };
      // The third argument is the point the arc passes on its way from start to end. The chord of
      // a half circle runs through the centre, so only that point tells left from right.
      const ArcCircle circle = CircleThroughThreePoints(at(0), at(kPi), at(1)).value();
      EXPECT_EQ(circle.turn, turn) << from;
      EXPECT_THAT(circle.centre, LiesAt(kGridOrigin.x, kGridOrigin.y));
    }
  }
  EXPECT_FALSE(CircleThroughThreePoints({0, 0}, {2, 2}, {1, 1}));
}

TEST(Comparisons, TreatUnsetAsEqualOnlyToItself) {
  EXPECT_TRUE(CompareValues(kUnset, Comparison::Equal, kUnset));
  EXPECT_TRUE(CompareValues(kUnset, Comparison::NotEqual, 5));
  EXPECT_FALSE(CompareValues(kUnset, Comparison::Less, 5));
  // Values 0.0004 apart count as equal, so 4.9996 is not less than 5 but does pass as greater or
  // equal.
  EXPECT_FALSE(CompareValues(4.9996, Comparison::Less, 5));
  EXPECT_TRUE(CompareValues(4.9996, Comparison::GreaterOrEqual, 5));
}

TEST(AsymmetricCurve, PassesTheTextbookDistanceBelowThePvi) {
  // +2% for 100 m and -3% for 200 m: the external is 0.05 * 100 * 200 / (2 * 300).
  const auto at = [](double station) {
    return AsymmetricCurveElevation({0, 0, 50}, {100, 0, 52}, {300, 0, 46}, 100, 200, station);
  };
  // The tangent is at 51 here, and the offset from it grows with the square of the distance from
  // the start: (50 / 100)^2 of the external 5 / 3 is 5 / 12.
  EXPECT_NEAR(at(50), 51 - 5.0 / 12, 1e-9);
  EXPECT_NEAR(at(100), 52 - 5.0 / 3, 1e-9);
  EXPECT_NEAR(at(300), 46, 1e-9);
}

TEST(SlopeReduction, AShotReducesToWhatItWasMadeFrom) {
  EXPECT_NEAR(ReduceSlopeObservation(true, 2.0, 1.5, 0, 1000).vertical, -0.5 + 0.0673, kTenthOfMillimetre);
  // The shot is made for a rise of 3 over 1000 and then reduced with the same heights, so the two
  // functions must undo each other.
  const SlopeShot shot = ShotForHeightDifference(true, 2.0, 1.5, 3, 1000);
  const auto reduced = ReduceSlopeObservation(true, 2.0, 1.5, shot.verticalAngle, shot.slopeDistance);
  EXPECT_NEAR(reduced.vertical, 3, 1e-6);
  EXPECT_NEAR(reduced.horizontal, 1000, 0.001);
}

TEST(CurveCompletion, FindsTheMissingPoint) {
  EXPECT_THAT(ArcPIFromStartEndCenter({10, 0}, {0, 10}, {0, 0}), Optional(LiesAt(10, 10)));
  EXPECT_THAT(ArcPIFromCenterStartEnd({0, 0}, {0, 10}, {10, 0}), Optional(LiesAt(10, 10)));
  EXPECT_FALSE(ArcPIFromCenterStartEnd({0, 0}, {10, 0}, {-10, 0}));
  EXPECT_FALSE(ArcPIFromStartEndCenter({10, 0}, {0, 10.01}, {0, 0}));
  EXPECT_THAT(ArcEndFromPIStartCenter({10, -10}, {10, 0}, {0, 0}), Optional(LiesAt(0, -10)));
  // The tangent at (10, 0) is x = 10, so a PI at x = 11 cannot belong to this arc.
  EXPECT_FALSE(ArcEndFromPIStartCenter({11, 10}, {10, 0}, {0, 0}));

  // The end of a spiral of length 100 that tightens to radius 200. It has turned by 100 / (2 *
  // 200) = 0.25 radians there, so its end tangent meets the x axis at 99.37681 - 8.29620 /
  // tan(0.25) = 66.8862.
  const CLocation curveEnd{99.37681, 8.29620};
  EXPECT_THAT(SpiralPIFromChord(SpiralKind::Clothoid, {0, 0}, curveEnd, 100, 200, true, Turn::Left),
              Optional(LiesAt(66.8862, 0)));
  // Travelled the other way, the same spiral begins at its curved end and turns right, and its PI
  // stays put.
  EXPECT_THAT(SpiralPIFromChord(SpiralKind::Clothoid, curveEnd, {0, 0}, 100, 200, false, Turn::Right),
              Optional(LiesAt(66.8862, 0)));
}

using Setter = void (CurveSolver::*)(double);

// A failed solve is recorded as a test failure but the curve is still returned, because the fatal
// ASSERT macros cannot be used in a function that returns a value.
CurveSolver Solved(Setter first, double firstValue, Setter second, double secondValue, bool largeArc = false) {
  CurveSolver curve;
  (curve.*first)(firstValue);
  (curve.*second)(secondValue);
  curve.largeArc = largeArc;
  EXPECT_TRUE(curve.Solve());
  return curve;
}

TEST(CurveSolver, EveryPairOfPartsGivesTheSameCurve) {
  const std::pair<Setter, double> extents[] = {{&CurveSolver::SetLength, 157.0796327},
                                               {&CurveSolver::SetChord, 141.4213562},
                                               {&CurveSolver::SetTangent, 100},
                                               {&CurveSolver::SetExternal, 41.4213562},
                                               {&CurveSolver::SetMiddleOrdinate, 29.2893219}};
  // Delta fixes the quarter turn and leaves the radius to the other part. The degrees say radius
  // 100: the angle over an arc of 100 is 100 / 100 = 1 radian, and over a chord of 100 it is 2 *
  // asin(50 / 100) = pi / 3.
  const std::pair<Setter, double> curvatures[] = {{&CurveSolver::SetRadius, 100},
                                                  {&CurveSolver::SetDelta, kHalfPi},
                                                  {&CurveSolver::SetDegreeArc, 1},
                                                  {&CurveSolver::SetDegreeChord, kPi / 3}};
  for (const auto& [setCurvature, curvature] : curvatures) {
    for (const auto& [setExtent, extent] : extents) {
      const CurveSolver curve = Solved(setCurvature, curvature, setExtent, extent);
      EXPECT_THAT((std::array{curve.radius, curve.length, curve.chord, curve.tangent, curve.external,
                              curve.middleOrdinate, curve.segmentArea, curve.tangentArea}),
                  testing::Pointwise(testing::DoubleNear(kTenthOfMillimetre),
                                     {100.0, 157.0796, 141.4214, 100.0, 41.4214, 29.2893, 2853.9816, 2146.0184}));
    }
  }
}

TEST(CurveSolver, SolvesHalfCirclesAndMajorArcs) {
  EXPECT_NEAR(Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetMiddleOrdinate, 120).delta / kRadiansPerDegree,
              203.07, 0.005);
  const CurveSolver major = Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetChord, 141.4213562, true);
  EXPECT_NEAR(major.length, 471.2389, kTenthOfMillimetre);
  EXPECT_NEAR(major.middleOrdinate, 170.7107, kTenthOfMillimetre);
  // The tangent of half this angle, 135 degrees, is -1, so the tangent length must be taken by
  // magnitude or the radius would come out as -100.
  EXPECT_NEAR(Solved(&CurveSolver::SetDelta, 3 * kHalfPi, &CurveSolver::SetTangent, 100).radius, 100, 1e-9);
  // Three quarters of a circle of radius 100 and its tangents enclose the whole disc and, outside it, the fillet of
  // the quarter circle that completes it: pi R^2 + (R T - pi R^2 / 4) with T = R.
  EXPECT_NEAR(major.tangentArea, kPi * 1e4 + (1e4 - kPi * 1e4 / 4), kTenthOfMillimetre);

  // The chord exceeds the diameter by a millionth, which is taken as rounding and solved as a half
  // circle. Its end tangents are parallel, so there is no tangent length.
  const CurveSolver half = Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetChord, 200.000001);
  EXPECT_DOUBLE_EQ(half.delta, kPi);
  EXPECT_EQ(half.tangent, kUnset);
}

// A length or a middle ordinate fixes the central angle, so there the flag must change nothing. A
// chord or tangent fits two arcs. An external does so only from twice the radius up, since a major
// arc's external is R / |cos(delta / 2)| + R.
TEST(CurveSolver, TakesTheRestOfTheCircleOnlyWhereTheGivenPartLeavesItOpen) {
  constexpr double kDegree = kPi / 180;
  const struct {
    const char* what;
    Setter set;
    double given;
    bool largeArc;
    double delta;  ///< Worked out by hand from the radius and the part given.
  } cases[] = {
      {"a length longer than half the circle", &CurveSolver::SetLength, 3308.114, true, 3308.114 / 839.569},
      {"a length shorter than half the circle", &CurveSolver::SetLength, 1967.05, true, 1967.05 / 839.569},
      {"a middle ordinate of a minor arc", &CurveSolver::SetMiddleOrdinate, 839.569 * (1 - std::cos(45 * kDegree)),
       true, 90 * kDegree},
      {"a middle ordinate of a major arc", &CurveSolver::SetMiddleOrdinate, 839.569 * (1 + std::cos(45 * kDegree)),
       false, 270 * kDegree},
      {"an external", &CurveSolver::SetExternal, 839.569 * (1 / std::cos(45 * kDegree) - 1), true, 90 * kDegree},
      {"a chord, the major arc", &CurveSolver::SetChord, 2 * 839.569 * std::sin(45 * kDegree), true, 270 * kDegree},
      {"a chord, the minor arc", &CurveSolver::SetChord, 2 * 839.569 * std::sin(45 * kDegree), false, 90 * kDegree},
      {"a tangent, the major arc", &CurveSolver::SetTangent, 839.569, true, 270 * kDegree},
      // From the PI beyond the radius point to the middle of the arc on its far side: R / cos(45°) + R.
      {"an external of the major arc", &CurveSolver::SetExternal, 839.569 * (std::sqrt(2.0) + 1), true, 270 * kDegree},
      {"the same external, the minor arc", &CurveSolver::SetExternal, 839.569 * (std::sqrt(2.0) + 1), false,
       2 * std::acos(1 / (std::sqrt(2.0) + 2))},
      {"an external too short for a major arc", &CurveSolver::SetExternal, 839.569 * 1.5, true, 2 * std::acos(1 / 2.5)},
  };
  for (const auto& [what, set, given, largeArc, delta] : cases) {
    SCOPED_TRACE(what);
    const CurveSolver curve = Solved(&CurveSolver::SetRadius, 839.569, set, given, largeArc);
    EXPECT_NEAR(curve.delta, delta, 1e-9);
    // Every part agrees with the radius and the central angle, the part given among them.
    const double half = curve.delta / 2;
    EXPECT_NEAR(curve.length, 839.569 * curve.delta, 1e-6);
    EXPECT_NEAR(curve.chord, 2 * 839.569 * std::sin(half), 1e-6);
    EXPECT_NEAR(curve.middleOrdinate, 839.569 * (1 - std::cos(half)), 1e-6);
  }
}

TEST(CurveSolver, GivesBackRandomArcsFromTheirRadiusAndOneMorePartWhateverTheFlagSays) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> radius(10, 2000);
  std::uniform_real_distribution<double> angle(0.05, kTwoPi - 0.05);
  for (int trial = 0; trial < 2000; ++trial) {
    const double r = radius(random);
    const double delta = angle(random);
    // Near a half circle the tangent and external grow without bound, and a tiny change in the
    // chord moves the angle a lot, too much for the 1e-7 asked below.
    if (std::abs(delta - kPi) < 0.05) continue;
    const bool major = delta > kPi;
    const double half = delta / 2;
    // Each part from first principles; a chord and a tangent are the same for the arc and the rest of its circle, so
    // the flag must say which is meant, as it must for an external of twice the radius or more.
    const struct {
      Setter set;
      double value;
      // The flag is reversed for the length and the middle ordinate, which settle the arc without
      // it, so a solver that heeded it there would fail.
      bool flag;
    } parts[] = {
        {&CurveSolver::SetLength, r * delta, !major},
        {&CurveSolver::SetMiddleOrdinate, r * (1 - std::cos(half)), !major},
        {&CurveSolver::SetChord, 2 * r * std::sin(half), major},
        {&CurveSolver::SetTangent, std::abs(r * std::tan(half)), major},
        {&CurveSolver::SetExternal, std::abs(r * (1 / std::cos(half) - 1)), major},
    };
    for (const auto& [set, value, flag] : parts) {
      if (value == 0) continue;
      CurveSolver curve;
      curve.SetRadius(r);
      (curve.*set)(value);
      curve.largeArc = flag;
      ASSERT_TRUE(curve.Solve()) << "trial " << trial;
      ASSERT_NEAR(curve.delta, delta, 1e-7) << "trial " << trial << " radius " << r << " value " << value;
    }
  }
}

// A full turn is 2 pi, about 6.283, so an angle of 7 is too much in either sense, whether given
// outright or implied by a length of 700 on radius 100.
TEST(CurveSolver, RefusesAnArcThatGoesRoundMoreThanOnce) {
  const struct {
    Setter first;
    double firstValue;
    Setter second;
    double secondValue;
    bool largeArc;
  } beyondACircle[] = {
      {&CurveSolver::SetRadius, 100, &CurveSolver::SetDelta, 7, false},
      {&CurveSolver::SetRadius, 100, &CurveSolver::SetDelta, -7, false},
      {&CurveSolver::SetDegreeArc, 1, &CurveSolver::SetDelta, 7, false},
      {&CurveSolver::SetDelta, 7, &CurveSolver::SetLength, 700, false},
      {&CurveSolver::SetRadius, 100, &CurveSolver::SetLength, 700, false},
      {&CurveSolver::SetRadius, 100, &CurveSolver::SetLength, 700, true},
  };
  // Solved first so that the remembered curve is known: each refusal below must leave its length
  // of 50 pi in place.
  const CurveSolver before = Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetDelta, kHalfPi);
  for (const auto& [first, firstValue, second, secondValue, largeArc] : beyondACircle) {
    CurveSolver curve;
    (curve.*first)(firstValue);
    (curve.*second)(secondValue);
    curve.largeArc = largeArc;
    EXPECT_FALSE(curve.Solve()) << firstValue << " " << secondValue;
    EXPECT_EQ(LastCurveValues().length, before.length);
  }
  // All but a hair of the circle is still an arc.
  const CurveSolver nearlyRound = Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetLength, 628);
  // 628 / 100 is 6.28 radians, just short of a full turn, so the chord has shrunk to about 0.32.
  EXPECT_NEAR(nearlyRound.chord, 2 * 100 * std::sin(6.28 / 2), 1e-9);
}

TEST(CurveSolver, UsesTheJobsUnitAndRemembersOnlyWhatItSolved) {
  test::JobUnitsScope job;
  job.units.distance = DistanceUnit::InternationalFeet;
  // The degree is the angle over 100 of the job's units: 0.1 radian over 100 feet makes a radius
  // of 1000 feet, which the solver gives in metres, 304.8.
  CurveSolver curve = Solved(&CurveSolver::SetDegreeArc, 0.1, &CurveSolver::SetDelta, 1);
  EXPECT_NEAR(curve.radius, 304.8, 1e-9);
  EXPECT_FALSE(curve.Solve());

  curve.SetRadius(100);
  // A chord of 201 cannot fit a circle of diameter 200, and the excess is far beyond rounding, so
  // the last solved curve stays remembered.
  curve.SetChord(201);
  EXPECT_FALSE(curve.Solve());
  EXPECT_NEAR(LastCurveValues().radius, 304.8, 1e-9);
}

// The curve pages' memory of the last curve lasts for the program's run, and a new run starts without one.
TEST(CurveSolver, TheLastCurveSolvedIsForgottenWithTheRestOfTheRun) {
  std::ignore = Solved(&CurveSolver::SetRadius, 100, &CurveSolver::SetDelta, kPi / 2);
  EXPECT_NEAR(LastCurveValues().length, 50 * kPi, 1e-9);
  framework::ForgetRunMemory();
  // Forgotten values read as 0, not as kUnset.
  EXPECT_EQ(LastCurveValues().radius, 0.0);
  EXPECT_EQ(LastCurveValues().length, 0.0);
}
}  // namespace
}  // namespace corvane
