/*
 * Checks curve geometry against textbook formulas, hand-placed points and separately built
 * constructions. Several tests turn two known parts of a curve into a solved one through Handed,
 * then lay it out about its own centre or place it on the ground from a PI, a chord or a centre.
 * The tangent tests give TangentToCircles two circles and check its line by length and squareness,
 * or against CommonTangents. Directions are radians counterclockwise from east, so a left turn
 * adds to a direction and a right turn takes away. Tests with coordinates in the hundred thousands
 * and millions also measure rounding, which is why their tolerances are wider.
 */
#include "corvane/curves/curve_figures.h"

#include <cmath>
#include <random>

#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/segments/arc_segment.h"

namespace corvane {
namespace {

using testing::Optional;

constexpr double kDegree = kRadiansPerDegree;

// Takes each part next to its value, while the handover lists both parts first and then both
// values. A pair that can't be solved records a failure but doesn't stop the test: the caller goes
// on with a default CurveSolver, so further mismatches may follow from that first one.
CurveSolver Handed(ArcCurvaturePart curvature, double first, ArcExtentPart extent, double second) {
  const std::optional<CurveSolver> curve = CurveHandover{{curvature, extent, first, second}}.Solve();
  EXPECT_TRUE(curve);
  return curve.value_or(CurveSolver{});
}

TEST(CurveFigures, TextbookCurvesFromEachPairOfParts) {
  // A 5 degree curve by arc and by chord (per 100 m), a central angle of 40 degrees.
  struct Case {
    ArcCurvaturePart curvature;
    double first;
    ArcExtentPart extent;
    double second;
    double radius;
    double length;
  };
  // A degree of curve is the angle that 100 m subtends, along the arc here and as a straight chord
  // below. For 5 degrees the arc gives a radius of about 1145.92 and the chord about 1146.28, so
  // mixing up the two definitions shows well beyond the 1e-6 tolerance.
  const double arcRadius = 100 / (5 * kDegree);
  const double chordRadius = 50 / std::sin(2.5 * kDegree);
  // Every row describes a curve with a central angle of 40 degrees, so the half angle in the
  // formulas is 20 degrees. In the first row the length is 100 * 40 / 5 = 800. The last three rows
  // work the extent out from radius 500, and the solver has to find the angle again from it.
  const Case cases[] = {
      {ArcCurvaturePart::DegreeArc, 5 * kDegree, ArcExtentPart::Delta, 40 * kDegree, arcRadius, 800},
      {ArcCurvaturePart::DegreeChord, 5 * kDegree, ArcExtentPart::Delta, 40 * kDegree, chordRadius,
       chordRadius * 40 * kDegree},
      {ArcCurvaturePart::Radius, 500, ArcExtentPart::Tangent, 500 * std::tan(20 * kDegree), 500, 500 * 40 * kDegree},
      {ArcCurvaturePart::Radius, 500, ArcExtentPart::External, 500 * (1 / std::cos(20 * kDegree) - 1), 500,
       500 * 40 * kDegree},
      {ArcCurvaturePart::Radius, 500, ArcExtentPart::MiddleOrdinate, 500 * (1 - std::cos(20 * kDegree)), 500,
       500 * 40 * kDegree},
  };
  // Whichever pair was given, the whole set of figures must come out, so a part that was handed in
  // is also checked as a result.
  for (const Case& given : cases) {
    const CurveSolver curve = Handed(given.curvature, given.first, given.extent, given.second);
    const double r = given.radius;
    EXPECT_NEAR(curve.radius, r, 1e-6);
    EXPECT_NEAR(curve.delta, 40 * kDegree, 1e-9);
    EXPECT_NEAR(curve.length, given.length, 1e-6);
    EXPECT_NEAR(curve.chord, 2 * r * std::sin(20 * kDegree), 1e-6);
    EXPECT_NEAR(curve.tangent, r * std::tan(20 * kDegree), 1e-6);
    EXPECT_NEAR(curve.external, r * (1 / std::cos(20 * kDegree) - 1), 1e-6);
    EXPECT_NEAR(curve.middleOrdinate, r * (1 - std::cos(20 * kDegree)), 1e-6);
    // Both degrees of curve are angles in radians, not counts of degrees, and both are expected
    // whichever definition the curve was given by.
    EXPECT_NEAR(curve.degreeArc, 100 / r, 1e-9);
    EXPECT_NEAR(curve.degreeChord, 2 * std::asin(50 / r), 1e-9);
  }
  // A chord can't be longer than the diameter: 201 against 2 * 100 leaves no curve, and Solve must
  // return nothing.
  EXPECT_FALSE((CurveHandover{{ArcCurvaturePart::Radius, ArcExtentPart::Chord, 100, 201}}.Solve()));
}

// The local layout has its centre at the origin and the middle of the curve on the positive x
// axis. A quarter circle therefore runs from -45 to +45 degrees, and the PI lies on the axis at
// 100 / cos(45 degrees), about 141.42, which is twice side.
TEST(CurveFigures, LocalCurveOfTheDefaultQuarterCircle) {
  const LocalCurve local = LayOutLocalCurve(Handed(ArcCurvaturePart::Radius, 100, ArcExtentPart::Delta, kHalfPi));
  const double side = 100 * std::sqrt(0.5);
  EXPECT_THAT(local.pc, LiesAt(side, -side));
  EXPECT_THAT(local.pt, LiesAt(side, side));
  EXPECT_THAT(local.pi, LiesAt(2 * side, 0));
  EXPECT_TRUE(local.isMinorArc);
  EXPECT_NEAR(local.backTangent, kPi / 4, 1e-12);
  EXPECT_NEAR(local.aheadTangent, 3 * kPi / 4, 1e-12);
}

// A length of 100 * pi on radius 100 sweeps exactly pi. The end tangents are then parallel and
// never meet, so the PI has no position and the back tangent stays unset, while the PC and PT
// still exist.
TEST(CurveFigures, LocalHalfCircleHasNoPiAndAMajorArcsPiLiesBeyond) {
  const LocalCurve half = LayOutLocalCurve(Handed(ArcCurvaturePart::Radius, 100, ArcExtentPart::Length, 100 * kPi));
  EXPECT_FALSE(half.pi.HasPosition());
  EXPECT_THAT(half.pt, LiesAt(0, 100));
  EXPECT_FALSE(IsSet(half.backTangent));

  // A sweep of 270 degrees puts the PC at -135 and the PT at +135 degrees. The distance to the PI,
  // 100 / cos(135 degrees), turns negative, so it falls on the far side of the centre at about
  // -141.42.
  const LocalCurve major = LayOutLocalCurve(Handed(ArcCurvaturePart::Radius, 100, ArcExtentPart::Length, 150 * kPi));
  EXPECT_FALSE(major.isMinorArc);
  EXPECT_THAT(major.pi, LiesAt(-100 * std::sqrt(2.0), 0));
  // The PI lies behind the PC; the tangents are listed as the curve runs.
  EXPECT_NEAR(major.backTangent, mod2PI(-3 * kPi / 4 + kHalfPi), 1e-12);
  // The course at a point of the curve is the point's own angle plus a quarter turn: 3/4 pi + 1/2
  // pi = 5/4 pi at the PT. Taking the direction from the PI to the PT instead would only agree on
  // a minor arc.
  EXPECT_NEAR(major.aheadTangent, 5 * kPi / 4, 1e-12);
}

TEST(CurveFigures, CurveBetweenTangentsAtAKnownPi) {
  // Both directions are seen from the PI. When they almost coincide the curve would have to double
  // back, and when they are opposite there is no bend to round off; each case has its own error
  // text.
  EXPECT_EQ(DeltaFromTangents(1.0, 1.0 + 1e-6).error, TextId{3229});
  EXPECT_EQ(DeltaFromTangents(0.0, kPi).error, TextId{3069});
  const TangentsAngle square = DeltaFromTangents(kHalfPi, 0);
  ASSERT_EQ(square.error, TextId{});
  EXPECT_NEAR(square.delta, kHalfPi, 1e-12);

  struct Case {
    // Directions from the PI out to each end of the curve. The course at the PC runs the other
    // way, towards the PI, so pcTangent is towardsPc plus half a turn.
    double towardsPc;
    double towardsPt;
    double pcEast, pcNorth, ptEast, ptNorth;
    Turn turn;
    double pcTangent;
  };
  // The same corner is driven both ways. From (0, 100) the course runs south and bends east, a
  // left turn; from (100, 0) it runs west and bends north, a right turn. Both share the centre
  // (100, 100).
  const Case cases[] = {{kHalfPi, 0, 0, 100, 100, 0, Turn::Left, 3 * kHalfPi},
                        {0, kHalfPi, 100, 0, 0, 100, Turn::Right, kPi}};
  for (const Case& given : cases) {
    const CurveSolver curve = Handed(ArcCurvaturePart::Radius, 100, ArcExtentPart::Delta,
                                     DeltaFromTangents(given.towardsPc, given.towardsPt).delta);
    const PlacedCurve placed = CurveAtIntersection({0, 0, 12}, given.towardsPc, given.towardsPt, curve);
    EXPECT_THAT(placed.pc, LiesAt(given.pcEast, given.pcNorth));
    EXPECT_THAT(placed.pt, LiesAt(given.ptEast, given.ptNorth));
    EXPECT_THAT(placed.radiusPoint, LiesAt(100, 100));
    // The centre takes its height from the PI.
    EXPECT_EQ(placed.radiusPoint.z, 12);
    EXPECT_EQ(placed.turn, given.turn);
    EXPECT_NEAR(placed.pcTangent, given.pcTangent, 1e-12);
  }
  // A tangent length of 100 between square tangents gives the same curve.
  EXPECT_NEAR(Handed(ArcCurvaturePart::Delta, kHalfPi, ArcExtentPart::Tangent, 100).radius, 100, 1e-9);
}

// The middle point decides which way round the circle the curve runs. Here it lies on the short
// arc from (0, 0) to (100, 100), so the curve goes clockwise about (100, 0) and sweeps 90 degrees.
TEST(CurveFigures, CircleThroughThreePointsOnTheCurve) {
  const double side = 100 * std::sqrt(0.5);
  const auto circle = CircleThroughCurvePoints({0, 0}, {100 - side, side}, {100, 100});
  ASSERT_TRUE(circle);
  EXPECT_THAT(circle->radiusPoint, LiesAt(100, 0));
  EXPECT_EQ(circle->turn, Turn::Right);
  EXPECT_NEAR(SweptAngle({0, 0}, circle->radiusPoint, {100, 100}, circle->turn), kHalfPi, 1e-12);

  // Through a point beyond the chord's far side the curve is the long way round.
  const auto major = CircleThroughCurvePoints({0, 0}, {100 + side, -side}, {100, 100});
  ASSERT_TRUE(major);
  EXPECT_EQ(major->turn, Turn::Left);
  // The ends and the circle are the same as before, and only the turn differs: counterclockwise
  // from (0, 0) to (100, 100) is the remaining 270 degrees.
  const double delta = SweptAngle({0, 0}, major->radiusPoint, {100, 100}, major->turn);
  EXPECT_NEAR(delta, 3 * kHalfPi, 1e-12);
  const PlacedCurve placed = PlaceCurve({0, 0}, major->radiusPoint, {100, 100}, major->turn,
                                        Handed(ArcCurvaturePart::Radius, 100, ArcExtentPart::Delta, delta));
  // Behind the PC, where the tangents at both ends meet.
  EXPECT_THAT(placed.pi, LiesAt(0, 100));

  // Three points on one line have no circle through them.
  EXPECT_FALSE(CircleThroughCurvePoints({0, 0}, {50, 50}, {100, 100}));
}

TEST(CurveFigures, RadiusPointFromTheChordAndTheTurn) {
  struct Case {
    Turn turn;
    bool large;
    double rpEast, rpNorth, piEast, piNorth;
  };
  // Two circles of radius 100 pass through both ends, with centres at (100, 0) and (0, 100).
  // Swapping the turn or asking for the large arc picks the other centre, so the second and third
  // rows share a centre and a PI although they turn opposite ways.
  const Case cases[] = {
      {Turn::Right, false, 100, 0, 0, 100}, {Turn::Left, false, 0, 100, 100, 0}, {Turn::Right, true, 0, 100, 100, 0}};
  const CLocation pc{0, 0, 5};
  const CLocation pt{100, 100};
  for (const Case& given : cases) {
    CurveSolver curve;
    curve.SetRadius(100);
    curve.SetChord(pc.HorizontalDistanceTo(pt));
    // Radius 100 and a chord of about 141.42 fit both a 90 and a 270 degree curve. The flag
    // settles which one, so it has to be set before Solve.
    curve.largeArc = given.large;
    ASSERT_TRUE(curve.Solve());
    const CLocation radiusPoint = RadiusPointFromChord(pc, pt, given.turn, curve);
    EXPECT_THAT(radiusPoint, LiesAt(given.rpEast, given.rpNorth));
    // The height comes from the PC, since the PT was given none.
    EXPECT_EQ(radiusPoint.z, 5);
    EXPECT_THAT(PlaceCurve(pc, radiusPoint, pt, given.turn, curve).pi, LiesAt(given.piEast, given.piNorth));
  }
  // Half the chord is the tangent times the cosine of half the angle: 70.71 / 100 gives 45
  // degrees, so delta is 90.
  EXPECT_THAT(DeltaFromTangentAndChord(100, 100 * std::sqrt(2.0)), Optional(testing::DoubleNear(kHalfPi, 1e-9)));
  // Two tangents of 50 reach 100 at most, short of the chord of about 141.42, so no angle fits.
  EXPECT_FALSE(DeltaFromTangentAndChord(50, 100 * std::sqrt(2.0)));
}

// Right and left are as seen when looking from the first centre to the second. Looking east here,
// right means negative y. A crossing kind names the side on the first circle, then the side on the
// second.
TEST(CurveFigures, TangentsToTwoCircles) {
  const auto tangent = [](double firstRadius, double secondRadius, CircleTangentKind kind) {
    return TangentToCircles({0, 0}, firstRadius, {100, 0}, secondRadius, kind);
  };
  const auto outerRight = tangent(10, 10, CircleTangentKind::OuterRight);
  ASSERT_TRUE(outerRight);
  EXPECT_THAT(outerRight->onFirst, LiesAt(0, -10));
  EXPECT_THAT(outerRight->onSecond, LiesAt(100, -10));
  const auto outerLeft = tangent(10, 10, CircleTangentKind::OuterLeft);
  ASSERT_TRUE(outerLeft);
  EXPECT_THAT(outerLeft->onFirst, LiesAt(0, 10));
  EXPECT_THAT(outerLeft->onSecond, LiesAt(100, 10));
  const auto crossing = tangent(10, 10, CircleTangentKind::CrossingLeftRight);
  ASSERT_TRUE(crossing);
  EXPECT_GT(crossing->onFirst.y, 0);
  EXPECT_LT(crossing->onSecond.y, 0);
  EXPECT_NEAR(crossing->onFirst.HorizontalDistanceTo(crossing->onSecond), std::sqrt(100.0 * 100 - 20 * 20), 1e-9);

  // Each end lies on its circle and the line stands square to both radii.
  for (const auto& [first, second] : {std::pair{30.0, 10.0}, std::pair{10.0, 30.0}}) {
    for (const CircleTangentKind kind : {CircleTangentKind::OuterRight, CircleTangentKind::CrossingLeftRight,
                                         CircleTangentKind::CrossingRightLeft, CircleTangentKind::OuterLeft}) {
      const auto found = tangent(first, second, kind);
      ASSERT_TRUE(found);
      const CLocation& a = found->onFirst;
      const CLocation& b = found->onSecond;
      EXPECT_NEAR(std::hypot(a.x, a.y), first, 1e-9);
      EXPECT_NEAR(std::hypot(b.x - 100, b.y), second, 1e-9);
      // The dot product of the tangent line and the radius to its end is zero when they are
      // square. It grows with both lengths, hence a wider tolerance than for the distances.
      EXPECT_NEAR((b.x - a.x) * a.x + (b.y - a.y) * a.y, 0, 1e-7);
      EXPECT_NEAR((b.x - a.x) * (b.x - 100) + (b.y - a.y) * b.y, 0, 1e-7);
      const bool outer = kind == CircleTangentKind::OuterRight || kind == CircleTangentKind::OuterLeft;
      // Shifting the tangent along the radii gives a right triangle with the distance between
      // centres as its longest side. With radii 30 and 10, an outer tangent has 20 across and a
      // length of about 97.98, a crossing one 40 across and about 91.65.
      const double across = outer ? first - second : first + second;
      EXPECT_NEAR(a.HorizontalDistanceTo(b), std::sqrt(100.0 * 100 - across * across), 1e-9);
      const bool firstRight = kind == CircleTangentKind::OuterRight || kind == CircleTangentKind::CrossingRightLeft;
      EXPECT_EQ(a.y < 0, firstRight);
    }
  }

  // The circles overlap, as 60 + 50 exceeds 100, so no line can pass between them. Outer tangents
  // only need the difference of the radii, 10, to fit in the distance.
  EXPECT_FALSE(tangent(60, 50, CircleTangentKind::CrossingLeftRight));
  EXPECT_FALSE(tangent(60, 50, CircleTangentKind::CrossingRightLeft));
  EXPECT_TRUE(tangent(60, 50, CircleTangentKind::OuterRight));
  // Circles with one centre have no line of centres to take a side from, and a nested circle has
  // no common tangent: in the last case the radii differ by 45 while the centres are 10 apart.
  EXPECT_FALSE(TangentToCircles({5, 5}, 10, {5, 5}, 10, CircleTangentKind::OuterRight));
  EXPECT_FALSE(TangentToCircles({5, 5}, 10, {5, 5}, 10, CircleTangentKind::CrossingLeftRight));
  EXPECT_FALSE(TangentToCircles({0, 0}, 50, {10, 0}, 5, CircleTangentKind::OuterLeft));
}

// Places circles at large coordinates, mostly exactly touching, where rounding can leave the
// centres slightly too close for a tangent. One must be found even so. The fixed seed makes a
// failing run number repeatable with the same library.
TEST(CurveFigures, CirclesThatTouchAtGridCoordinatesHaveTheirTangents) {
  std::mt19937 random(115);
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr CircleTangentKind kKinds[]{CircleTangentKind::OuterRight, CircleTangentKind::CrossingLeftRight,
                                       CircleTangentKind::CrossingRightLeft, CircleTangentKind::OuterLeft};
  int touching = 0;
  for (int run = 0; run < 20000; ++run) {
    const CLocation first{300000 + unit(random) * 500000, 4000000 + unit(random) * 2000000};
    const double firstRadius = 1 + unit(random) * 800, secondRadius = 1 + unit(random) * 800;
    // Kinds repeat every 4 runs and the extra spacing every 3, so within 12 runs each kind meets
    // both touching and separate circles.
    const CircleTangentKind kind = kKinds[run % 4];
    const bool crossing = kind == CircleTangentKind::CrossingLeftRight || kind == CircleTangentKind::CrossingRightLeft;
    // Centres exactly as far apart as touching asks, or farther, as rounding leaves them.
    const double across = crossing ? firstRadius + secondRadius : std::abs(firstRadius - secondRadius);
    const double apart = across + (run % 3 == 0 ? unit(random) * 500 : 0);
    // Outer kinds with nearly equal radii would put the centres almost on top of each other,
    // leaving no dependable direction between them.
    if (apart < 0.01) continue;
    const double direction = unit(random) * 2 * kPi;
    const CLocation second{first.x + apart * std::cos(direction), first.y + apart * std::sin(direction)};
    const auto found = TangentToCircles(first, firstRadius, second, secondRadius, kind);
    ASSERT_TRUE(found) << run;
    const CLocation& a = found->onFirst;
    const CLocation& b = found->onSecond;
    EXPECT_NEAR(a.HorizontalDistanceTo(first), firstRadius, 1e-6);
    EXPECT_NEAR(b.HorizontalDistanceTo(second), secondRadius, 1e-6);
    const double length = std::sqrt(std::max(0.0, apart * apart - across * across));
    // The length is the root of a small difference, which magnifies rounding: with centres 200
    // apart, an error of 1e-9 in the spacing already gives a length of about 0.0006. The distances
    // to the centres don't suffer this and keep 1e-6.
    EXPECT_NEAR(a.HorizontalDistanceTo(b), length, 1e-3) << run;
    // In touching runs nothing was added to across, so the length is zero and the divisions below
    // must be skipped. The circles meet on the side of the second centre, unless the first is the
    // smaller one inside the second: radii 10 and 30 with centres 20 apart meet 10 behind the
    // first centre.
    if (length == 0) {
      // Both ends where the circles touch.
      const CLocation contact = first.PointAtDirectionDistance(
          direction, crossing || firstRadius > secondRadius ? firstRadius : -firstRadius, false);
      EXPECT_LT(a.HorizontalDistanceTo(contact), 1e-3) << run;
      EXPECT_LT(b.HorizontalDistanceTo(contact), 1e-3) << run;
      ++touching;
      continue;
    }
    // Square to both radii.
    EXPECT_NEAR(((b.x - a.x) * (a.x - first.x) + (b.y - a.y) * (a.y - first.y)) / length, 0, 1e-3) << run;
    // Dividing by the length leaves how far the radius leans along the tangent, as a distance, so
    // one tolerance serves short and long tangents.
    EXPECT_NEAR(((b.x - a.x) * (b.x - second.x) + (b.y - a.y) * (b.y - second.y)) / length, 0, 1e-3) << run;
  }
  // About two thirds of the 20000 runs are meant to touch. This makes sure that branch really was
  // exercised and not passed over.
  EXPECT_GT(touching, 5000);
}

/// The points where the tangents from an outside point touch a circle: the radius to each stands at acos(r / d) from
/// the line to the point.
std::array<CLocation, 2> TangentPointsFrom(const CLocation& point, const CLocation& centre, double radius) {
  const double towards = std::atan2(point.y - centre.y, point.x - centre.x);
  // The limit of 1 keeps acos defined when rounding puts a point on the circle slightly inside it.
  // With radius 30 and distance 100 the angle is acos(0.3), about 72.5 degrees. A radius of zero
  // puts both results on the centre.
  const double turn = std::acos(std::min(1.0, radius / std::hypot(point.x - centre.x, point.y - centre.y)));
  return {CLocation{centre.x + radius * std::cos(towards + turn), centre.y + radius * std::sin(towards + turn)},
          CLocation{centre.x + radius * std::cos(towards - turn), centre.y + radius * std::sin(towards - turn)}};
}

/// The two tangents common to two circles of unequal radii, outer or crossing, through the centre of similitude on
/// the line of centres, from which each is a tangent to both circles. The pairs match by side.
std::array<std::pair<CLocation, CLocation>, 2> CommonTangents(const CLocation& first, double firstRadius,
                                                              const CLocation& second, double secondRadius,
                                                              bool crossing) {
  const double sign = crossing ? 1 : -1;
  // Equal radii would make this zero for outer tangents, hence the demand for unequal ones. With
  // radii 30 and 10 and centres at 0 and 100, the outer centre of similitude lies at (0 - 3000) /
  // -20 = 150 and the crossing one at 3000 / 40 = 75.
  const double weight = secondRadius + sign * firstRadius;
  const CLocation similitude{(secondRadius * first.x + sign * firstRadius * second.x) / weight,
                             (secondRadius * first.y + sign * firstRadius * second.y) / weight};
  const auto onFirst = TangentPointsFrom(similitude, first, firstRadius);
  auto onSecond = TangentPointsFrom(similitude, second, secondRadius);
  // Each tangent through the centre of similitude touches both circles on one line.
  const auto side = [&](const CLocation& p) {
    // The sign of this cross product tells on which side of the line of centres a point lies.
    return (p.x - similitude.x) * (second.y - first.y) - (p.y - similitude.y) * (second.x - first.x);
  };
  const bool sameSide = (side(onFirst[0]) > 0) == (side(onSecond[0]) > 0);
  // An outer tangent touches both circles on the same side, a crossing one on opposite sides. If
  // the first points pair up the wrong way, swapping the second circle's points puts both pairs
  // right.
  if (sameSide == crossing) std::swap(onSecond[0], onSecond[1]);
  return {std::pair{onFirst[0], onSecond[0]}, std::pair{onFirst[1], onSecond[1]}};
}

// Takes the worse of the two ends, so a line that matches at one circle only still counts as
// wrong.
double PairError(const CircleTangent& found, const std::pair<CLocation, CLocation>& expected) {
  return std::max(found.onFirst.HorizontalDistanceTo(expected.first),
                  found.onSecond.HorizontalDistanceTo(expected.second));
}

TEST(CurveFigures, TangentsAgreeWithTheirConstructionByCentresOfSimilitude) {
  constexpr CircleTangentKind kKinds[]{CircleTangentKind::OuterRight, CircleTangentKind::CrossingLeftRight,
                                       CircleTangentKind::CrossingRightLeft, CircleTangentKind::OuterLeft};
  const CLocation first{512345.678, 4123456.789};
  // Includes near limits: 40.001 apart barely leaves room for a crossing tangent of radii 30 and
  // 10, and 20.001 barely for an outer one. A second radius of zero stands for a point, once just
  // 0.0005 outside the circle.
  const struct {
    double apart, direction, firstRadius, secondRadius;
  } cases[] = {
      {100, 0.3, 30, 10},    {100, 2.0, 10, 30}, {5000, -1.2, 800, 0.5}, {40.001, 4.0, 30, 10},
      {20.001, 1.0, 30, 10}, {100, 0.7, 30, 0},  {30.0005, 5.5, 30, 0},  {1e5, 0.1, 1, 2},
  };
  double worst = 0;
  for (const auto& [apart, direction, firstRadius, secondRadius] : cases) {
    const CLocation second{first.x + apart * std::cos(direction), first.y + apart * std::sin(direction)};
    for (const CircleTangentKind kind : kKinds) {
      const bool crossing =
          kind == CircleTangentKind::CrossingLeftRight || kind == CircleTangentKind::CrossingRightLeft;
      SCOPED_TRACE(testing::Message() << apart << " apart, radii " << firstRadius << " and " << secondRadius << " kind "
                                      << static_cast<int>(kind));
      const auto found = TangentToCircles(first, firstRadius, second, secondRadius, kind);
      // Among these cases only the centres 20.001 apart, with radii adding up to 40, come here.
      if (crossing && apart < firstRadius + secondRadius) {
        EXPECT_FALSE(found);
        continue;
      }
      ASSERT_TRUE(found);
      const auto expected = CommonTangents(first, firstRadius, second, secondRadius, crossing);
      // The construction doesn't say which tangent is the right or left one, so the nearer of the
      // two counts. That alone would accept the same tangent for both sides, which the check after
      // this loop rules out.
      worst = std::max(worst, std::min(PairError(*found, expected[0]), PairError(*found, expected[1])));
    }
    // The two sides give the two tangents, not one twice.
    const auto right = TangentToCircles(first, firstRadius, second, secondRadius, CircleTangentKind::OuterRight);
    const auto left = TangentToCircles(first, firstRadius, second, secondRadius, CircleTangentKind::OuterLeft);
    // Both outer tangents were already asserted to exist in the loop above, so they can be read
    // here. Even the point 0.0005 outside the circle has its two touching points about 0.35 apart.
    EXPECT_GT(right->onFirst.HorizontalDistanceTo(left->onFirst), 0.01);
  }
  EXPECT_LT(worst, 1e-4);

  // Equal circles: the outer tangents run parallel to the line of centres, a radius either side.
  const auto outer = TangentToCircles(first, 25, first.Add({0, 100}), 25, CircleTangentKind::OuterRight);
  ASSERT_TRUE(outer);
  // The line of centres runs north, so its right side is east.
  EXPECT_THAT(outer->onFirst, LiesAt(first.x + 25, first.y));
  EXPECT_THAT(outer->onSecond, LiesAt(first.x + 25, first.y + 100));
  // From a point on the circle, the tangent touches there; from inside, and between nested circles, there is none.
  const CLocation onCircle = first.PointAtDirectionDistance(1.0, 30, false);
  // With a second radius of zero, the sum and the difference of the radii are equal, so outer and
  // crossing tangents coincide and all four kinds must behave alike.
  for (const CircleTangentKind kind : kKinds) {
    const auto touching = TangentToCircles(first, 30, onCircle, 0, kind);
    ASSERT_TRUE(touching);
    EXPECT_LT(touching->onFirst.HorizontalDistanceTo(onCircle), 1e-6);
    EXPECT_FALSE(TangentToCircles(first, 30, first.Add({10, 0}), 0, kind));
    // The circle of 15 reaches 10 + 15 = 25 from the first centre, wholly inside the radius of 30.
    EXPECT_FALSE(TangentToCircles(first, 30, first.Add({10, 0}), 15, kind));
  }
}

// Compares the end of an arc segment with the one found by turning its start about the centre, at
// large coordinates and for both turns.
TEST(CurveFigures, ATangentArcEndsWhereItsCentreTurnsItTo) {
  const CLocation start{512345.678, 4123456.789};
  double worst = 0;
  for (const double direction : {0.0, 1.0, 4.0}) {
    for (const Turn turn : {Turn::Left, Turn::Right}) {
      // The pairs reach for extremes: 1e-6 radians on radius 150 is an arc of only 0.00015, 20000
      // is almost straight over 200, and 6.0 radians on radius 10 is nearly a full circle.
      for (const auto& [radius, delta] :
           {std::pair{150.0, 1.2}, std::pair{150.0, 1e-6}, std::pair{20000.0, 0.01}, std::pair{10.0, 6.0}}) {
        const CArcSegment arc(start, direction, radius, delta, turn, true);
        const double sign = turn == Turn::Left ? 1 : -1;
        // The centre stands a radius square to the course, on the side it turns to; the end is turned delta about it.
        const double toStart = direction - sign * kHalfPi;
        // toStart is the direction from the centre to the start, so the centre lies the other way.
        // Heading east with a left turn, toStart is -90 degrees and the centre comes out a radius
        // north of the start.
        const CLocation centre{start.x - radius * std::cos(toStart), start.y - radius * std::sin(toStart)};
        const double toEnd = toStart + sign * delta;
        const CLocation end{centre.x + radius * std::cos(toEnd), centre.y + radius * std::sin(toEnd)};
        SCOPED_TRACE(testing::Message() << direction << " " << radius << " " << delta);
        worst = std::max(worst, arc.GetEndLocation().HorizontalDistanceTo(end));
        // The remainder drops whole turns: 4.0 + 6.0 = 10 radians is the same direction as 10 less
        // a full turn, and a plain difference would report a mismatch.
        EXPECT_NEAR(std::remainder(arc.GetEndDirection() - (direction + sign * delta), kTwoPi), 0, 1e-9);
        EXPECT_NEAR(arc.GetLength(), radius * delta, 1e-6);
      }
    }
  }
  EXPECT_LT(worst, 1e-4);
}

}  // namespace
}  // namespace corvane
