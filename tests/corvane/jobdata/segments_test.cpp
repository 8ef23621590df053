/*
 * Checks the geometry of plan segments (lines, arcs and spirals) and of profile segments against
 * values worked out independently. In plan, directions are angles in radians counted anticlockwise
 * from the x axis, and offsets are negative to the left of travel. Stations run along a segment
 * from its start, and a projection or lookup that falls outside gives an empty result. Splitting
 * changes the segment it is called on and returns the remainder, while an offset is a new segment.
 */
#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"

namespace corvane {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;
using testing::Optional;
using testing::UnorderedElementsAre;

TEST(LineSegment, ProjectsIntersectsAndSplits) {
  // The last pair holds the stations of the two ends, so distances along this line are counted
  // from 100.
  CLineSegment line({0, 0, 10}, {10, 0, 20}, false, {100, 110});
  // The foot lies 4 along a line of length 10, which gives station 100 + 4 and, as the line climbs
  // from 10 to 20, elevation 14. The point is on the left, hence -2.
  const Projection left = line.ProjectPoint({4, 2}).value();
  EXPECT_DOUBLE_EQ(left.station, 104);
  EXPECT_DOUBLE_EQ(left.offset, -2);
  EXPECT_TRUE(left.foot.Equals({4, 0, 14}));
  EXPECT_FALSE(line.ProjectPoint({10.01, 2}));
  // Stations have a tolerance: half a micrometre before the start still belongs to the line, two
  // micrometres do not.
  EXPECT_TRUE(line.ContainsStation(100 - 5e-7));
  EXPECT_FALSE(line.ContainsStation(100 - 2e-6));

  EXPECT_THAT(line.IntersectWith({0, -3}, kPi / 4), ElementsAre(LiesAt(3, 0)));
  // A line that runs along the segment has no single crossing. The result is the given point, even
  // though it lies before the start, followed by both ends.
  EXPECT_THAT(line.IntersectWith({-5, 0}, 0), ElementsAre(LiesAt(-5, 0), LiesAt(0, 0), LiesAt(10, 0)));
  EXPECT_THAT(line.IntersectWith({11, 0}, 1), IsEmpty());

  // The line itself shrinks to its first 3 units and the returned piece takes the other 7, with
  // the stations divided at 103.
  const auto rest = line.SplitAtFraction(0.3);
  EXPECT_TRUE(line.IsEqualTo(CLineSegment({0, 0}, {3, 0}, false, {100, 103})));
  EXPECT_TRUE(rest->IsEqualTo(CLineSegment({3, 0}, {10, 0}, true, {103, 110})));
}

// Start, centre and end, radius 100. Both arcs join the same points about the same centre, and the
// turn alone makes one a quarter circle and the other three quarters.
const CArcSegment kQuarter({100, 0}, {0, 0}, {0, 100}, Turn::Left);
const CArcSegment kThreeQuarters({100, 0}, {0, 0}, {0, 100}, Turn::Right);

TEST(ArcSegment, TakesItsSizeFromItsTurn) {
  EXPECT_FALSE(kQuarter.IsLargeArc());
  EXPECT_NEAR(kQuarter.GetLength(), 157.0796, kTenthOfMillimetre);
  EXPECT_DOUBLE_EQ(kQuarter.GetEndDirection(), kPi);
  EXPECT_TRUE(kThreeQuarters.IsLargeArc());
  EXPECT_NEAR(kThreeQuarters.GetLength(), 471.2389, kTenthOfMillimetre);
  EXPECT_THAT(kThreeQuarters.GetMidLocation(), LiesAt(-70.71068, -70.71068));

  for (const Turn turn : {Turn::Left, Turn::Right}) {
    // With start and end in one place the sweep could be read as nothing or as a whole turn; it
    // has to be the whole turn.
    const CArcSegment circle({10, 0}, {0, 0}, {10, 0}, turn);
    EXPECT_TRUE(circle.IsLargeArc());
    EXPECT_NEAR(circle.GetLength(), 2 * kPi * 10, kTenthOfMillimetre) << "a closed arc is a full circle either way";
    // North of the centre lies a quarter turn from the start when going left and three quarters
    // when going right. A quarter is 5π long at radius 10, so the stations are 5π and 15π.
    const double quartersToNorth = turn == Turn::Left ? 1 : 3;
    EXPECT_THAT(circle.ProjectPoint({0, 20}),
                Optional(Field(&Projection::station, DoubleNear(quartersToNorth * 5 * kPi, 1e-9))))
        << "turning " << (turn == Turn::Left ? "left" : "right");
  }

  // Two circles of radius 100 pass through these points, centred on (0, 0) and (100, 100). For a
  // right turn the large arc belongs to the first and the small arc to the second. The chord is
  // 141.42 long, so radius 70 falls short of half of it and there is no centre.
  EXPECT_THAT(ArcCentreFromChord({100, 0}, {0, 100}, 100, true, Turn::Right), Optional(LiesAt(0, 0)));
  EXPECT_THAT(ArcCentreFromChord({100, 0}, {0, 100}, 100, false, Turn::Right), Optional(LiesAt(100, 100)));
  EXPECT_FALSE(ArcCentreFromChord({100, 0}, {0, 100}, 70, false, Turn::Right));
}

TEST(ArcSegment, ProjectsFromItsSectorAndFromBeyondItsCentre) {
  const struct {
    const CArcSegment& arc;
    CLocation point;
    double station, offset;
  } cases[] = {
      {kQuarter, {90, 120}, 92.72952, 50},
      {kQuarter, {-30, -40}, 92.72952, -150},
      {kQuarter, {0, 0}, 0, -100},
      {kQuarter, {110, -0.0005}, 0, 10},
      {kThreeQuarters, {-60, 0}, 314.15927, 40},
      {kThreeQuarters, {30, 40}, 221.42974, 150},
  };
  for (const auto& [arc, point, station, offset] : cases) {
    SCOPED_TRACE(testing::PrintToString(point));
    const Projection projection = arc.ProjectPoint(point).value();
    EXPECT_NEAR(projection.station, station, kTenthOfMillimetre);
    EXPECT_NEAR(projection.offset, offset, kTenthOfMillimetre);
  }
  // Neither the direction of this point, 135 degrees, nor the opposite one, 315 degrees, falls
  // within the quarter from 0 to 90.
  EXPECT_FALSE(kQuarter.ProjectPoint({-50, 50}));
}

TEST(ArcSegment, MeetsALineOnlyOnItself) {
  // The whole circle would be met at (-60, -80) as well, and in the next case at (80, 60); those
  // points lie off the arc and are dropped.
  EXPECT_THAT(kQuarter.IntersectWith({0, 0}, std::atan2(4, 3)), ElementsAre(LiesAt(60, 80)));
  EXPECT_THAT(kThreeQuarters.IntersectWith({0, 60}, 0), ElementsAre(LiesAt(-80, 60)));
  // The line passes half a millimetre outside the circle and counts as touching, which gives the
  // touching point twice. At two millimetres it misses.
  EXPECT_THAT(kThreeQuarters.IntersectWith({0, -100.0005}, 0), ElementsAre(LiesAt(0, -100), LiesAt(0, -100)));
  EXPECT_THAT(kThreeQuarters.IntersectWith({0, -100.002}, 0), IsEmpty());
  // The crossings come in the order in which the line from the first point to the second reaches
  // them.
  EXPECT_THAT(kQuarter.IntersectWithLineThrough({140, 0}, {0, 140}), ElementsAre(LiesAt(80, 60), LiesAt(60, 80)));
}

TEST(ArcSegment, RestatesItsDefinition) {
  CArcSegment arc = kQuarter;
  // IsEqualTo looks at the definition too, so the restated copy differs from kQuarter until it is
  // restated with 0, which brings back all that is compared.
  arc.RecomputeDefinition(0x4200);
  EXPECT_DOUBLE_EQ(arc.GetDefinition().curvatureValue, kHalfPi);
  EXPECT_NEAR(arc.GetDefinition().extentValue, 100, 1e-9);
  EXPECT_FALSE(arc.IsEqualTo(kQuarter));
  arc.RecomputeDefinition(0);
  EXPECT_TRUE(arc.IsEqualTo(kQuarter));
}

// Builds a spiral 100 long that leaves the origin along the x axis. A radius of 0 stands for a
// straight end. The end location handed in is a placeholder; the tests read the computed one.
CCvSpiralSegment Spiral(SpiralKind kind, double startRadius, double endRadius, Turn turn = Turn::Left) {
  CCvSpiralSegment spiral(kind, {0, 0}, {0, 0}, 100, startRadius, endRadius, 0, turn);
  spiral.MoveStartTo({0, 0});
  return spiral;
}

// The values are SciPy's quadrature of each curve's defining curvature; the cubic parabola's are its root solver's.
TEST(SpiralSegment, AgreesWithTheIntegralOfItsCurvature) {
  const struct {
    SpiralKind kind;
    double startRadius, endRadius;
    // Each point is the angle turned, then x and y, for a left turn. For the clothoid from 500 to
    // 200 the curvature grows from 0.002 to 0.005, so at 40 the angle is 0.002 · 40 + 0.003 · 40²
    // / 200 = 0.104. The pair 501 and 500 covers a curvature that hardly changes.
    SpiralPoint at40, at100;
  } cases[] = {
      {SpiralKind::Clothoid, 0, 200, {0.04, 39.99360, 0.53327}, {0.25, 99.37681, 8.29620}},
      {SpiralKind::Clothoid, 200, 0, {0.16, 39.80719, 3.45873}, {0.25, 98.33994, 16.54792}},
      {SpiralKind::Clothoid, 500, 200, {0.104, 39.93586, 1.91837}, {0.35, 98.36783, 14.86168}},
      {SpiralKind::Clothoid, 200, 500, {0.176, 39.77938, 3.67015}, {0.35, 97.50009, 19.76946}},
      {SpiralKind::Clothoid, 501, 500, {0.0798723, 39.95749, 1.59638}, {0.1998004, 99.33632, 9.95352}},
      {SpiralKind::Bloss, 0, 200, {0.0256, 39.99801, 0.26879}, {0.25, 99.43125, 7.46565}},
      {SpiralKind::NSWCubicParabola, 0, 200, {0.0449916, 39.99190, 0.60017}, {0.2704722, 99.24497, 9.17244}},
  };
  for (const auto& [kind, startRadius, endRadius, at40, at100] : cases) {
    for (const Turn turn : {Turn::Left, Turn::Right}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << ": " << startRadius << " to " << endRadius);
      // A right turn is the mirror image in the x axis: y and the angle change sign, x does not.
      const double side = TurnSign(turn);
      const CCvSpiralSegment spiral = Spiral(kind, startRadius, endRadius, turn);
      const StationPoint point = spiral.LocationAtStation(40).value();
      EXPECT_THAT(point.location, LiesAt(at40.x, side * at40.y));
      EXPECT_NEAR(point.normal.TravelDirection(), side * at40.theta, 1e-6);
      EXPECT_THAT(spiral.GetEndLocation(), LiesAt(at100.x, side * at100.y));
      EXPECT_NEAR(spiral.GetEndDirection(), side * at100.theta, 1e-6);
      // The start tangent is the x axis, so the tangents meet where the end tangent comes back to
      // y = 0. For the first case that is 99.37681 - 8.29620 / tan 0.25, about 66.886, whichever
      // way it turns.
      EXPECT_TRUE(spiral.ComputePI().value().HorizontalEquals({at100.x - at100.y / std::tan(at100.theta), 0}));
    }
  }
}

TEST(SpiralSegment, ApproximateKindsPointAlongTheirOwnCurve) {
  for (const auto& spiral : {Spiral(SpiralKind::Cubic, 0, 500), Spiral(SpiralKind::KoreanCubicParabola, 0, 500),
                             Spiral(SpiralKind::NSWCubicParabola, 1000, 500)}) {
    const auto at = [&](double station) { return spiral.LocationAtStation(station).value(); };
    // The stated direction is held against the chord between two points 0.2 apart around the
    // station, so location and tangent must come from the same curve.
    EXPECT_NEAR(at(50).normal.TravelDirection(), at(49.9).location.InverseTo(at(50.1).location).direction, 2e-5);
  }
  // The cubic ends at y = 100² / (6 · 200) and keeps the clothoid's x. The Korean parabola has x =
  // 100 - 100³ / (40 · 200²) = 99.375 and y = x² / (6 · 200) = 8.22949.
  EXPECT_THAT(Spiral(SpiralKind::Cubic, 0, 200).GetEndLocation(), LiesAt(99.37681, 100.0 / 12));
  EXPECT_THAT(Spiral(SpiralKind::KoreanCubicParabola, 0, 200).GetEndLocation(), LiesAt(99.375, 8.22949));
  for (const SpiralKind between : {SpiralKind::Bloss, SpiralKind::KoreanCubicParabola}) {
    EXPECT_FALSE(Spiral(between, 500, 200).LocationAtStation(40)) << "no series between two radii";
  }
}

TEST(SpiralSegment, GivesItsParametersFromTheStraightEnd) {
  // Station 60 of the reversed spiral is 40 from its straight end, just as station 40 is on the
  // other, so both give the same parameters.
  for (const auto& [spiral, station] :
       {std::pair{Spiral(SpiralKind::Clothoid, 0, 200), 40.0}, {Spiral(SpiralKind::Clothoid, 200, 0), 60.0}}) {
    const SpiralParameters parameters = spiral.ParametersAtStation(station).value();
    EXPECT_NEAR(parameters.theta, 0.04, 1e-9);
    EXPECT_THAT(parameters, LiesAt(39.99360, 0.53327));
    EXPECT_NEAR(spiral.SegmentArea(), 207.5905, 0.05);
  }
}

TEST(SpiralSegment, MeetsALineOnceTwiceOrNotAtAll) {
  const CCvSpiralSegment spiral = Spiral(SpiralKind::Clothoid, 0, 200);
  const CLocation at40{39.99360, 0.53327};
  EXPECT_THAT(spiral.IntersectWith(at40, kHalfPi), ElementsAre(LiesAt(at40.x, at40.y)));
  // A chord through two points of the curve finds both; their order is left open.
  EXPECT_THAT(spiral.IntersectWith(at40, at40.InverseTo({99.37681, 8.29620}).direction),
              UnorderedElementsAre(LiesAt(at40.x, at40.y), LiesAt(99.37681, 8.29620)));
  // The angle 0.04 is the tangent at this point, and touching counts once. The line after it has
  // the same direction about 3 cm lower, on the side the curve bends away from.
  EXPECT_THAT(spiral.IntersectWith(at40, 0.04), ElementsAre(LiesAt(at40.x, at40.y)));
  EXPECT_THAT(spiral.IntersectWith({40, 0.5}, 0.04), IsEmpty());
}

TEST(TransitionCurves, ContinueAlongTheEndTangent) {
  const SpiralShape shape{.radius = 200, .length = 100};
  const SpiralPoint end = TransitionPoint(shape, 100).value();
  // Distance 110 is 10 past the end, so the point goes on straight at the end angle of 0.25. A
  // distance below 0 likewise runs back along the start tangent.
  EXPECT_THAT(TransitionPointInContext(SpiralPlacement::ExitRight, shape, 110, end),
              Optional(LiesAt(98.33994 + 10 * std::cos(0.25), 16.54792 + 10 * std::sin(0.25))));
  EXPECT_THAT(TransitionPointInContext(SpiralPlacement::ExitLeft, shape, 110, end),
              Optional(LiesAt(98.33994 + 10 * std::cos(0.25), -16.54792 - 10 * std::sin(0.25))));
  EXPECT_THAT(TransitionPointInContext(SpiralPlacement::EntryLeft, shape, -5, end), Optional(LiesAt(-5, 0)));
}

TEST(SegmentOffsets, MoveRadiiBySideAndRefuseToCollapse) {
  QString messages;
  // A positive offset goes right, which is outward for a left turn: radius 110 over a quarter turn
  // gives 55π.
  EXPECT_NEAR(kQuarter.CreateOffset(10, messages)->GetLength(), 55 * kPi, 1e-9);
  const auto inside = Spiral(SpiralKind::Clothoid, 0, 200).CreateOffset(-5, messages);
  const auto& spiral = dynamic_cast<const CCvSpiralSegment&>(*inside);
  // The 0 of a straight end is no length and must not be shifted, while the other radius shrinks
  // from 200 to 195.
  EXPECT_EQ(spiral.GetStartRadius(), 0);
  EXPECT_EQ(spiral.GetEndRadius(), 195);
  EXPECT_THAT(spiral.GetStartLocation(), LiesAt(0, 5));
  EXPECT_EQ(messages, "");

  // Both offsets would bring a radius to exactly 0, and the default line has no extent. Each
  // refusal adds its message to the same string, in the order of the calls.
  EXPECT_FALSE(kQuarter.CreateOffset(-100, messages));
  EXPECT_FALSE(spiral.CreateOffset(-195, messages));
  EXPECT_FALSE(CLineSegment().CreateOffset(1, messages));
  EXPECT_THAT(messages.toStdString(), testing::MatchesRegex(".*arc.*spiral.*line.*"));
}

/// A circular curve of radius 1000 from a grade of -7/24 to +7/24, or the reverse: its chord is 560 and its rise 40.
CVerticalCircCurveSegment VerticalCircle(double sag) {
  // A sag of 1 gives the valley and -1 the crest. These are angles, unlike the grades that the
  // vertical arc takes.
  const double inclination = sag * std::atan(7.0 / 24);
  return {{0, 0, 100}, {560, 0, 100}, -inclination, inclination, 1000, {0, 560}};
}

TEST(VerticalSegments, MatchTheirClosedFormsAlsoWhenSplitAndRaised) {
  const struct {
    std::unique_ptr<CSegment> segment;
    double station, elevation, grade;
  } cases[] = {
      {CVerticalLineSegment({0, 0, 100}, {100, 0, 105}, {0, 100}).Clone(), 50, 102.5, 0.05},
      {CVerticalArcSegment({0, 0, 100}, {200, 0, 100}, 0.02, -0.02, {0, 200}).Clone(), 150, 100.75, -0.01},
      {VerticalCircle(1).Clone(), 380, 1060 - std::sqrt(990000), 100 / std::sqrt(990000)},
      {VerticalCircle(-1).Clone(), 380, std::sqrt(990000) - 860, -100 / std::sqrt(990000)},
  };
  for (const auto& [segment, station, elevation, grade] : cases) {
    SCOPED_TRACE(elevation);
    EXPECT_NEAR(segment->ElevationAtStation(station).value().elevation, elevation, 1e-9);
    // The piece kept runs from 25% to 25 + 0.9 · 75 = 92.5% of the original. The tested stations
    // lie at 50%, 75% and 68%, so they are on it and no longer on the first piece.
    const auto middle = segment->SplitAtFraction(0.25);
    EXPECT_TRUE(middle->SplitAtFraction(0.9));
    EXPECT_FALSE(segment->ElevationAtStation(station));

    // Raising by an unset amount must change nothing; otherwise the elevation below would not be
    // exactly 2 higher.
    middle->RaiseBy(kUnset);
    middle->RaiseBy(2);
    // A shift in plan leaves the profile alone, since elevations are looked up by station.
    middle->Translate(1, 500);
    const ProfilePoint point = middle->ElevationAtStation(station).value();
    EXPECT_NEAR(point.elevation, elevation + 2, 1e-9);
    EXPECT_NEAR(point.grade, grade, 1e-12);
  }
}

}  // namespace
}  // namespace corvane
