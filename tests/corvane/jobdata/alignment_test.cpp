/*
 * Exercises the polyline record both as an alignment and as a plain figure, with expected values
 * worked out by hand or by an independent search. Small helpers build unplaced segments, and
 * `Alignment` or `Figure` joins them into a record with a horizontal chain for the plan and a
 * vertical chain for the profile. The tests then go from station and offset to the ground and
 * back, edit the chains, walk and step along them, look for nearest places, offset closed figures
 * and turn breaks into stored points. Directions are radians counterclockwise from east, offsets
 * are positive to the right, and a vertical segment's x runs along the stations.
 */
#include <deque>
#include <random>

#include "corvane/core/geometry_matchers.h"
#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_station_walker.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "support/program/memory_job.h"

namespace corvane {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

// The empty start location is a placeholder that chaining replaces. With `isTangent` set, the line
// takes its direction from the end of the segment before it and `direction` has no effect once it
// is chained.
std::unique_ptr<CSegment> Line(double direction, double length, bool isTangent = false) {
  return std::make_unique<CLineSegment>(CLocation(), direction, length, isTangent);
}

// Tangent to its predecessor, so the 0.0 direction is a placeholder too. It is `radius * delta`
// long, and a right turn lowers the direction by `delta`.
std::unique_ptr<CSegment> Arc(double radius, double delta, Turn turn) {
  return std::make_unique<CArcSegment>(CLocation(), 0.0, radius, delta, turn, true);
}

// A spiral 100 m long between a straight and radius 200, which turns by length / (2 · radius) =
// 0.25 rad to the right.
std::unique_ptr<CSegment> Spiral(SpiralSense sense) {
  return std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(), 0.0, 100.0, 200.0, sense, Turn::Right,
                                            true);
}

// Starts from zero at its own origin, so only `length` and `rise` count. The alignment moves it to
// the end of the profile before it.
std::unique_ptr<CSegment> Grade(double length, double rise) {
  return std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 0), CLocation(length, 0, rise));
}

// Takes plan and profile segments in one list: each goes to the chain of its own kind, so only the
// order within a kind matters. The segments are moved in, and the record owns them afterwards.
template <typename... Segments>
CPolyRecord Alignment(const CLocation& start, Segments... segments) {
  CPolyRecord alignment;
  alignment.SetStartLocation(start);
  (alignment.AppendAlignmentSegment(std::move(segments)), ...);
  // The segments come with placeholder starts. Without this pass over the horizontal chain from
  // segment 0 they would not lie end to end, and tangent ones would not follow their predecessors.
  alignment.RechainSegments(Chain::Horizontal, 0);
  return alignment;
}

// Joins the vertices by straight sides in the order given. It adds no closing side: a figure is
// closed only when the caller repeats the first vertex.
CPolyRecord Figure(std::initializer_list<CLocation> vertices) {
  CPolyRecord figure;
  for (const CLocation& vertex : vertices) figure.AppendLocation(vertex);
  return figure;
}

/// Line, spiral, arc, spiral and line over stations 1000 to 1500, with a crest from 1100 to 1300 and no profile after.
CPolyRecord Road() {
  CPolyRecord road =
      Alignment(kGridOrigin, Line(1, 100), Spiral(SpiralSense::Entry), Arc(200, 0.5, Turn::Right),
                Spiral(SpiralSense::Exit), Line(0, 100, true), Grade(100, 2),
                std::make_unique<CVerticalArcSegment>(CLocation(0, 0, 0), CLocation(200, 0, 0), 0.02, -0.02));
  road.SetStartStation(1000);
  return road;
}

// A round trip: a station and offset give a ground point, and the nearest segment to that point
// must give the same pair back. Offsets stay within 30 m, far less than the smallest radius of 200
// m, so no other place on a curve is as near.
TEST(Alignment, StationsAndOffsetsComeBackFromTheGround) {
  const CPolyRecord road = Road();
  EXPECT_NEAR(road.GetEndStation(), 1500, 1e-6);
  // The direction starts at 1 rad, and spiral, arc and spiral take off 0.25, 0.5 and 0.25, which
  // leaves 0.
  EXPECT_NEAR(road.GetEndDirection(), 1 - 0.25 - 0.5 - 0.25, 1e-9);

  std::mt19937 random(1);
  for (int trial = 0; trial < 300; ++trial) {
    // The first six trials fall on the joints 1000, 1100 and so on to 1500, both ends included,
    // which random stations would practically never hit.
    const double station = trial < 6 ? 1000 + 100 * trial : std::uniform_real_distribution(1000.0, 1500.0)(random);
    const double offset = std::uniform_real_distribution(-30.0, 30.0)(random);
    const OffsetPoint point = road.LocationAtStationOffset(station, offset, 0, true).value();
    const Projection found = road.FindNearestSegment(point.offsetLocation).value();
    EXPECT_NEAR(found.station, station, kTenthOfMillimetre);
    EXPECT_NEAR(found.offset, offset, kTenthOfMillimetre);
  }
}

TEST(Alignment, TakesElevationsFromItsProfile) {
  CPolyRecord road = Road();
  // Station 1200 is the middle of the crest: 100 at the start, 2 up the grade, 1 for the curve
  // (0.04 · 200 / 8), and 0.5 down for the height offset.
  EXPECT_NEAR(road.LocationAtStationOffset(1200, 5, -0.5, false).value().offsetLocation.z, 102.5, 1e-9);
  // The profile ends at 1300 while the plan goes on to 1500, so a place between them exists but
  // has no elevation. Past 1500 there is no place at all.
  EXPECT_TRUE(road.LocationAtStationOffset(1400, 5, 0, false).value().isOffProfile);
  EXPECT_FALSE(road.LocationAtStation(1400).value().location.HasElevation());
  EXPECT_FALSE(road.LocationAtStation(1500.001));

  road.SetStartLocation({0, 0, 50});
  PlanExtents profile;
  road.AddProfileExtents(profile);
  // Profile extents hold stations as eastings and elevations as northings. The lowest elevation is
  // the start at 50, and the highest is the top of the crest, 50 + 2 + 1 = 53, which is neither
  // end of a segment.
  EXPECT_THAT(CLocation(profile.minEasting, profile.minNorthing), LiesAt(1000, 50));
  EXPECT_THAT(CLocation(profile.maxEasting, profile.maxNorthing), LiesAt(1300, 53));
}

// Each edit must shift what follows it, turn the tangent line with its new predecessor and leave
// the line of fixed direction heading north. The kind of the segment picks the chain, so index 0
// can mean the first line or the first grade.
TEST(Alignment, EditsCarryTheLaterSegmentsAlong) {
  CPolyRecord line =
      Alignment({0, 0, 10}, Line(0, 10), Line(0, 20, true), Line(kHalfPi, 5), Grade(10, 1), Grade(20, 4));
  // Taken before the first edit, so that undoing the edits can be checked against the whole record
  // and not only its end.
  CPolyRecord original;
  original.CopySegmentsFrom(line, true);

  line.InsertAlignmentSegment(1, Arc(10, kHalfPi, Turn::Right));
  line.InsertAlignmentSegment(0, Grade(5, -3));
  // The arc runs from (10, 0) to (20, -10) and leaves southwards. The tangent 20 m then reach (20,
  // -30), and the last line still goes 5 m north.
  EXPECT_THAT(line.GetEndLocation(), LiesAt(20, -25));
  // The new grade drops from 10 to 7 over 5 m, and the old ones add 1 and 4 over another 30 m.
  EXPECT_TRUE(line.GetProfileEndLocation().Equals({35, 0, 12}));
  EXPECT_FALSE(line.IsEqual(original));
  line.RemoveAlignmentSegment(1, Chain::Horizontal);
  line.RemoveAlignmentSegment(0, Chain::Vertical);
  EXPECT_TRUE(line.IsEqual(original));

  line.ReplaceAlignmentSegment(0, Line(kPi, 10));
  line.ReplaceAlignmentSegment(0, Grade(10, -1));
  // The first line now runs west to (-10, 0) and the tangent one follows it to (-30, 0), before 5
  // m north.
  EXPECT_THAT(line.GetEndLocation(), LiesAt(-30, 5));
  EXPECT_TRUE(line.GetProfileEndLocation().Equals({30, 0, 13}));
  EXPECT_TRUE(line.RemoveSegment(1));
  EXPECT_TRUE(line.Scale(2));
  // Without the 20 m line the end is (-10, 5), which doubles about the start at the origin.
  EXPECT_THAT(line.GetEndLocation(), LiesAt(-20, 10));
  // Two plan segments remain, so index 3 is more than one past the last and the insertion is
  // refused.
  EXPECT_FALSE(line.InsertAlignmentSegment(3, Line(0, 1)));
}

TEST(Alignment, ACopyOfItsOwnSharerLosesNothing) {
  CPolyRecord road = Road();
  // The source is a copy of the very record being overwritten, so replacing the old segments must
  // not disturb what is still to be read. The result is compared with a freshly built road, since
  // a loss in both records would not show.
  road.CopySegmentsFrom(CPolyRecord(road), true);
  EXPECT_TRUE(road.IsEqual(Road()));
}

/// The plan breaks at 40 and ends at 120; the profile breaks at 70 and ends at 90.
CPolyRecord BrokenLine() {
  return Alignment({0, 0, 10}, Line(0, 40), Arc(100, 0.8, Turn::Left), Grade(70, 7), Grade(20, -1));
}

// The walker must stop at the union of plan and profile breaks. Going backwards, each find is put
// at the front, so both passes are compared with the same ascending lists. At 120 the profile has
// already ended, which leaves the elevation unset.
TEST(Stepping, WalksTheSameBreaksInBothDirections) {
  const CPolyRecord line = BrokenLine();
  for (const bool backwards : {false, true}) {
    std::deque<double> stations;
    std::deque<double> elevations;
    CPolyStationWalker walker(line, backwards);
    while (const auto next = walker.Next()) {
      stations.insert(backwards ? stations.begin() : stations.end(), next->station);
      elevations.insert(backwards ? elevations.begin() : elevations.end(), next->location.z);
      EXPECT_TRUE(next->location.HorizontalEquals(line.LocationAtStation(next->station).value().location));
    }
    EXPECT_THAT(stations, Pointwise(DoubleNear(1e-9), {0.0, 40.0, 70.0, 90.0, 120.0}));
    EXPECT_THAT(elevations, Pointwise(DoubleNear(1e-9), {10.0, 14.0, 17.0, 16.0, kUnset}));
  }
}

TEST(Stepping, StopsAtBreaksAndEnds) {
  const CPolyRecord line = BrokenLine();
  // `clamped` tells that the step ended short of, or away from, its target. A break that is itself
  // the target does not count, as in 30 to 40. A step that lies wholly outside the line, such as
  // -50 to -20 or 200 to 150, lands on the nearer end.
  const struct {
    double from, to;
    bool stopAtBreaks;
    StationStep expected;
  } cases[] = {
      {0, 80, true, {40, true}},    {40, 80, true, {70, true}},    {70, 80, true, {80, false}},
      {0, 80, false, {80, false}},  {30, 40, true, {40, false}},   {0, 200, false, {120, true}},
      {95, 200, true, {120, true}}, {-50, -20, true, {0, true}},   {80, -10, true, {70, true}},
      {40, -10, true, {0, true}},   {200, 150, true, {120, true}},
  };
  for (const auto& [from, to, stopAtBreaks, expected] : cases) {
    SCOPED_TRACE(testing::Message() << from << " to " << to);
    const StationStep step = line.StepStation(from, to, stopAtBreaks);
    EXPECT_NEAR(step.station, expected.station, 1e-9);
    EXPECT_EQ(step.clamped, expected.clamped);
  }

  // `StepWithinSegments` advances the caller's station by 20 and gives a place only while that is
  // inside the segment. The first step gives 20 with elevation 12. The second reaches the line's
  // end at 40 and gives none, yet leaves the station there for the next segment.
  double station = 0;
  const auto step = [&] {
    return CPolyRecord::StepWithinSegments(station, line.GetFirstSegment(), line.GetFirstVerticalSegment(), 20);
  };
  EXPECT_TRUE(step().value().Equals({20, 0, 12}));
  EXPECT_FALSE(step());
  EXPECT_EQ(station, 40);
}

TEST(Corners, AreMitredAndMeasuredFrom) {
  CPolyRecord bend = Figure({{0, 0, 10}, {100, 0, 20}, {100, -50, 20}});
  bend.SetStartStation(100);
  // The left offsets of the two sides, y = 5 and x = 105, meet at the mitre (105, 5). Without
  // mitring, the point lies square to the first side, at (100, 5).
  EXPECT_THAT(bend.LocationAtStationOffset(200, -5, 0, true).value().offsetLocation, LiesAt(105, 5));
  EXPECT_THAT(bend.LocationAtStationOffset(200, -5, 0, false).value().offsetLocation, LiesAt(100, 5));
  // A corner's station belongs to the side that begins there, and the end station 250 belongs to
  // no side.
  EXPECT_EQ(bend.GetSegmentIndexAtStation(200), 1);
  EXPECT_FALSE(bend.GetSegmentAtStation(250));

  // Outside the corner the foot is the corner itself, 5 m away by 3 and 4. Past either end the
  // side is prolonged along with its grade: 10 m before the start, the rise of 0.1 takes the foot
  // from 10 down to 9.
  const struct {
    CLocation point;
    double station, offset;
    CLocation foot;
  } cases[] = {
      {{103, 4}, 200, -5, {100, 0, 20}}, {{-10, -3}, 90, 3, {-10, 0, 9}}, {{102, -57}, 257, -2, {100, -57, 20}}};
  for (const auto& [point, station, offset, foot] : cases) {
    const Projection projection = bend.StationOffsetOutsideSegments(point).value();
    EXPECT_NEAR(projection.station, station, 1e-9);
    EXPECT_NEAR(projection.offset, offset, 1e-9);
    EXPECT_TRUE(projection.foot.Equals(foot));
  }

  // The skew line leaves (50, 0) at station 150 square to the right, so the result equals the
  // plain measure: 3 m further on and 8 m to the right.
  const StationOffset skewed = bend.StationOffsetFromSkewLine(150, -kHalfPi, false, {53, -8}).value();
  EXPECT_NEAR(skewed.station, 153, 1e-9);
  EXPECT_NEAR(skewed.offset, 8, 1e-9);
}

/// The nearest place on a line of straight sides, found by looking at every side and both extensions in turn, with
/// nothing of the polyline's own: the station, the signed offset (right positive) and the foot.
struct NearestByHand {
  double station = 0;
  double offset = 0;
  CLocation foot;
  double runnerUp = 1e300;  ///< The distance to the nearest place of another station.
};

// Expects at least two vertices, none equal to the one before it, as each side's length is divided
// by. Every side contributes its own nearest place, and the best is chosen only at the end.
NearestByHand NearestOnSides(const std::vector<CLocation>& vertices, double startStation, const CLocation& point) {
  struct Place {
    double distance, station, offset;
    CLocation foot;
  };
  std::vector<Place> places;
  // Positive when the second vector points to the left of the first.
  const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
  double station = startStation;
  const std::size_t last = vertices.size() - 2;
  for (std::size_t side = 0; side <= last; ++side) {
    const CLocation& from = vertices[side];
    const CLocation& to = vertices[side + 1];
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const double ux = (to.x - from.x) / length;
    const double uy = (to.y - from.y) / length;
    const double along = (point.x - from.x) * ux + (point.y - from.y) * uy;
    // The first side runs on backwards without end, the last forwards; the others stop at their corners.
    const double lowest = side == 0 ? -1e300 : 0.0;
    const double clamped = std::clamp(along, lowest, side == last ? 1e300 : length);
    const CLocation foot{from.x + clamped * ux, from.y + clamped * uy};
    const double distance = std::hypot(point.x - foot.x, point.y - foot.y);
    double sign = cross(ux, uy, point.x - foot.x, point.y - foot.y) > 0 ? -1.0 : 1.0;
    // The exact comparisons hold because `std::clamp` returns the bound itself. The two free ends
    // never count as corners.
    const bool atCorner = (clamped == 0 && side > 0) || (clamped == length && side < last);
    if (atCorner) {
      // Outside a corner: to the right of a left turn, to the left of a right turn.
      const CLocation& before = clamped == 0 ? vertices[side - 1] : from;
      const CLocation& corner = clamped == 0 ? from : to;
      const CLocation& after = clamped == 0 ? to : vertices[side + 2];
      // At a sharp corner a point can lie left of one side and right of the other, so the turn
      // between the sides decides the sign instead.
      sign = cross(corner.x - before.x, corner.y - before.y, after.x - corner.x, after.y - corner.y) > 0 ? 1.0 : -1.0;
    }
    places.push_back({distance, station + clamped, sign * distance, foot});
    station += length;
  }
  // Of equally near places the one with the lower station comes first, as the tests also expect of
  // `FindNearestPlace`.
  std::ranges::sort(places, [](const Place& a, const Place& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.station < b.station;
  });
  NearestByHand nearest{places[0].station, places[0].offset, places[0].foot};
  // A corner is listed by both of its sides under the same station, so it must not count as its
  // own runner-up. With a single side the runner-up stays at 1e300.
  for (const Place& place : places) {
    if (std::abs(place.station - nearest.station) > 1e-6) nearest.runnerUp = std::min(nearest.runnerUp, place.distance);
  }
  return nearest;
}

TEST(NearestPlace, IsOnASideAtACornerOrOnAnExtensionWhicheverIsNearest) {
  // East 100 m from station 0, then north 100 m.
  const CPolyRecord bend = Figure({{0, 0}, {100, 0}, {100, 100}});
  // Round three sides, the last running back west towards the start.
  CPolyRecord hook = Figure({{0, 0}, {100, 0}, {100, 100}, {20, 100}});
  hook.SetStartStation(1000);
  // `beyondEnds` marks feet on an extension, where the projection has no segment. The start itself
  // still belongs to the first side. For the tie at (60, 40), both sides are 40 m away and station
  // 60 wins over 140; in the last case 990 wins over 1310.
  const struct {
    const char* what;
    const CPolyRecord& line;
    CLocation point;
    double station, offset;
    CLocation foot;
    bool beyondEnds;
  } cases[] = {
      {"past the end, beside the first side far off", bend, {95, 110}, 210, -5, {100, 110}, true},
      {"exactly at the corner", bend, {100, 0}, 100, 0, {100, 0}, false},
      {"on the extension before the start", bend, {-20, 0}, -20, 0, {-20, 0}, true},
      {"on the extension past the end", bend, {100, 130}, 230, 0, {100, 130}, true},
      {"equally far from both sides, inside the bend", bend, {60, 40}, 60, -40, {60, 0}, false},
      {"outside the corner of a left turn", bend, {110, -10}, 100, std::hypot(10, 10), {100, 0}, false},
      {"before the start, nearer the extension than the start", bend, {-30, -40}, -30, 40, {-30, 0}, true},
      {"on the start itself", bend, {0, 0}, 0, 0, {0, 0}, false},
      {"before the start, beside the middle side far off", hook, {-5, 60}, 1305, -40, {-5, 100}, true},
      {"equally far from the start's and the end's extension", hook, {-10, 50}, 990, -50, {-10, 0}, true},
  };
  for (const auto& [what, line, point, station, offset, foot, beyondEnds] : cases) {
    SCOPED_TRACE(what);
    const Projection place = line.FindNearestPlace(point).value();
    EXPECT_NEAR(place.station, station, 1e-9);
    EXPECT_NEAR(place.offset, offset, 1e-9);
    EXPECT_THAT(place.foot, LiesAt(foot.x, foot.y));
    EXPECT_EQ(place.segment == nullptr, beyondEnds);
  }
  EXPECT_FALSE(bend.FindNearestPlace(CLocation::InitNull()));
  EXPECT_FALSE(CPolyRecord().FindNearestPlace({1, 1}));
}

TEST(NearestPlace, PastTheEndOfAnArcFollowsItsTangent) {
  // East 100 m, then a quarter circle of radius 100 turning left about (100, 100), ending at (200, 100) heading north.
  const CPolyRecord line = Alignment({0, 0}, Line(0, 100), Arc(100, kHalfPi, Turn::Left));
  const double arcLength = 100 * kHalfPi;
  // The point lies about 40 m inside the full circle, so a search that continued the arc would
  // find a nearer place. The line goes on along the tangent x = 200 instead, 105 m away.
  const Projection place = line.FindNearestPlace({95, 160}).value();
  EXPECT_NEAR(place.station, 100 + arcLength + 60, 1e-6);
  EXPECT_NEAR(place.offset, -105, 1e-6);
  EXPECT_THAT(place.foot, LiesAt(200, 160));
  EXPECT_EQ(place.segment, nullptr);

  // 10 m outside the arc, 0.5 rad before its end. Outside a left turn is to the right, hence the
  // positive offset.
  const Projection onArc = line.FindNearestPlace({100 + 110 * std::cos(-0.5), 100 + 110 * std::sin(-0.5)}).value();
  EXPECT_NEAR(onArc.station, 100 + 100 * (kHalfPi - 0.5), 1e-6);
  EXPECT_NEAR(onArc.offset, 10, 1e-6);
}

TEST(NearestPlace, AgreesWithEverySideLookedAtInTurnOnRandomLines) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_int_distribution<int> sides(1, 5);
  int compared = 0;
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<CLocation> vertices;
    const int count = sides(random) + 1;
    while (static_cast<int>(vertices.size()) < count) {
      const CLocation vertex = kGridOrigin.AddScaledVector(1, coordinate(random), coordinate(random));
      // Sides of a metre or less are drawn again, as the search by hand divides by their length.
      if (vertices.empty() || vertex.HorizontalDistanceTo(vertices.back()) > 1) vertices.push_back(vertex);
    }
    CPolyRecord line;
    for (const CLocation& vertex : vertices) line.AppendLocation(vertex.WithElevation(kUnset));
    line.SetStartStation(2000);
    for (int shot = 0; shot < 10; ++shot) {
      // Points spread twice as wide as the vertices, so many of them fall beyond the ends.
      const CLocation point = kGridOrigin.AddScaledVector(1, 2 * coordinate(random), 2 * coordinate(random));
      const NearestByHand expected = NearestOnSides(vertices, 2000, point);
      const Projection place = line.FindNearestPlace(point).value();
      // Checked before ties are skipped: the distance must agree even when two places are equally
      // near and either station would do.
      ASSERT_NEAR(std::abs(place.offset), std::abs(expected.offset), 1e-6) << "trial " << trial << " shot " << shot;
      if (expected.runnerUp - std::abs(expected.offset) < 1e-6) continue;  // Two places equally near.
      ++compared;
      ASSERT_NEAR(place.station, expected.station, 1e-6) << "trial " << trial << " shot " << shot;
      ASSERT_NEAR(place.offset, expected.offset, 1e-6) << "trial " << trial << " shot " << shot;
      ASSERT_THAT(place.foot, LiesAt(expected.foot.x, expected.foot.y));
    }
  }
  // Of 4,000 shots only a few may be ties. Otherwise the skip above could hide a test that
  // compares next to nothing.
  EXPECT_GT(compared, 3900);
}

/// Three sides of a rectangle, closed by an arc that is tangent to neither neighbour.
CPolyRecord Lot(const CLocation& origin) {
  const auto at = [&](double east, double north) { return origin.AddScaledVector(1, east, north); };
  CPolyRecord lot = Figure({at(0, 0), at(100, 0)});
  // The middle location is the centre, 50 m from both ends. The arc bulges to 110 east, so its
  // half angle is asin(30 / 50).
  lot.AppendSegment(std::make_unique<CArcSegment>(at(100, 0), at(60, 30), at(100, 60), Turn::Left));
  lot.AppendLocation(at(0, 60));
  lot.AppendLocation(at(0, 0));
  return lot;
}

TEST(Figures, AnOffsetKeepsItsDistanceAtCornersWithArcs) {
  const CPolyRecord lot = Lot(kGridOrigin);
  EXPECT_NEAR(lot.GetArea(), 6408.75277, 1e-4);  // Shapely's, with 20,000 vertices on the arc.
  // The lot runs counterclockwise, so a positive offset, to the right, enlarges it. For 5 the
  // radius is 55, the half width 35 and `pastCentre` √1800 ≈ 42.43, which makes each long side
  // 107.43 m.
  for (const double offset : {5.0, -5.0}) {
    CPolyRecord parallel;
    QString error;
    ASSERT_TRUE(lot.BuildOffset(parallel, offset, error)) << error.toStdString();
    const double radius = 50 + offset;
    const double halfWidth = 30 + offset;
    const double halfDelta = std::asin(halfWidth / radius);
    const double pastCentre = radius * std::cos(halfDelta);
    const double side = 60 + offset + pastCentre;

    EXPECT_TRUE(parallel.IsClosed());
    EXPECT_NEAR(parallel.GetVertexLocation(1).y, kGridOrigin.y - offset, 1e-6);
    EXPECT_NEAR(parallel.GetEndStation(), 2 * (side + halfWidth + radius * halfDelta), 0.001);
    EXPECT_NEAR(parallel.GetArea(), halfWidth * (2 * side - pastCentre) + radius * radius * halfDelta, 0.02);
  }
}

TEST(Figures, AnImpossibleOffsetNamesItsSegment) {
  CPolyRecord parallel;
  QString error;
  // Moving an arc of radius 50 inwards by 50 leaves no radius. The message counts segments from
  // one, so the arc at index 1 is segment 2.
  EXPECT_FALSE(Lot({0, 0}).BuildOffset(parallel, -50, error));
  EXPECT_TRUE(error.startsWith("Arc segment 2 cannot be offset.\nThe arc is too tight")) << error.toStdString();
}

// Both arcs have radius 5 about (-3, 0) and (3, 0), and 6 after the offset. Those circles meet
// twice, at y = ±√(36 − 9), so each corner must take the crossing on its own side.
TEST(Figures, OffsetArcsMeetOnTheSideOfTheirCorner) {
  CPolyRecord lens;
  lens.AppendSegment(std::make_unique<CArcSegment>(CLocation(0, -4), CLocation(-3, 0), CLocation(0, 4), Turn::Left));
  lens.AppendSegment(std::make_unique<CArcSegment>(CLocation(0, 4), CLocation(3, 0), CLocation(0, -4), Turn::Left));
  CPolyRecord parallel;
  QString error;
  ASSERT_TRUE(lens.BuildOffset(parallel, 1, error));
  EXPECT_THAT(parallel.GetVertexLocation(0), LiesAt(0, -std::sqrt(27)));
  EXPECT_THAT(parallel.GetVertexLocation(1), LiesAt(0, std::sqrt(27)));
}

TEST(Figures, ACircleHasItsAreaAndExtents) {
  const auto circle = MakeCirclePolyline(kGridOrigin, 10);
  EXPECT_NEAR(circle->GetArea(), 100 * kPi, 1e-4);
  PlanExtents extents;
  circle->AddToExtents(extents);
  EXPECT_THAT(CLocation(extents.minEasting, extents.maxNorthing), LiesAt(kGridOrigin.x - 10, kGridOrigin.y + 10));

  // Extents only grow, so the circle's must go first. The lot's easternmost point is on the arc,
  // centre 60 plus radius 50, and not at a vertex.
  extents.Reset();
  Lot({0, 0}).AddToExtents(extents);
  EXPECT_THAT(CLocation(extents.maxEasting, extents.maxNorthing), LiesAt(110, 60));
}

// The closing side counts even when it isn't drawn: the second figure crosses itself only where
// (20, 10) back to (0, 0) meets the middle side at (10, 5). Running back over a side counts as
// crossing. A repeated vertex, or ends that differ only in height, does not.
TEST(Figures, KnowWhenTheyCrossThemselves) {
  EXPECT_TRUE(Figure({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).SelfIntersects());
  EXPECT_TRUE(Figure({{0, 0}, {10, 0}, {10, 10}, {20, 10}}).SelfIntersects());
  EXPECT_TRUE(Figure({{0, 0}, {10, 0}, {0, 0}}).SelfIntersects());
  EXPECT_FALSE(Figure({{0, 0, 1}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0, 2}}).SelfIntersects());
  EXPECT_FALSE(Alignment({0, 0}, Line(0, 50), Arc(10, kPi, Turn::Left), Line(0, 50, true)).SelfIntersects());
}

TEST(Figures, TellInsideFromOutsideWithoutStayingClosed) {
  CPolyRecord house = Figure({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
  const double length = house.GetLength();
  // Points level with vertices are the hard ones: at height 10 a horizontal ray runs through both
  // eaves, at 15 it just touches the ridge. (0, 5) lies on the closing side, which the figure
  // doesn't store.
  const std::pair<CLocation, PolygonSide> cases[] = {
      {{5, 10}, PolygonSide::Inside},    {{-1, 10}, PolygonSide::Outside},  {{1, 15}, PolygonSide::Outside},
      {{0, 5}, PolygonSide::OnBoundary}, {{5, 0}, PolygonSide::OnBoundary}, {{5, 15}, PolygonSide::OnBoundary}};
  for (const auto& [point, side] : cases) EXPECT_EQ(house.PointInPolygon(point), side) << testing::PrintToString(point);
  // The test for inside needs the closing side, but must not leave it switched on in the figure.
  EXPECT_EQ(house.GetLength(), length);

  house.SetClosedIteration(true);
  EXPECT_DOUBLE_EQ(house.GetLength(), length + 10);
  // The line runs both ways from (3, 4), and the crossings come in the order of the sides, the
  // closing side last.
  EXPECT_THAT(house.IntersectWithLine({3, 4}, 0), ElementsAre(LiesAt(10, 4), LiesAt(0, 4)));
}

TEST(ConvertToPoints, StoresEveryBreakAndKeepsTheShape) {
  MemoryJob job;
  job.AddPoint("old", {40, 0, 14});
  CPolyRecord line = BrokenLine();
  QString name = "1";
  ASSERT_TRUE(line.ConvertToPoints(job, name, "CL", {}));

  EXPECT_TRUE(line.IsPolylineRecord());
  // The five breaks are at 0, 40, 70, 90 and 120. The one at 40 has elevation 14 and so takes the
  // existing point, which leaves four new names.
  EXPECT_EQ(NamesOf(job.GetPointDatabase().Points()), "1 2 3 4 old");
  EXPECT_EQ(line.GetHorizontalSegment(1)->GetStartPoint()->GetName(), "old");
  // The profile break at 70 splits the arc 30 m in, which is 0.3 rad at radius 100.
  EXPECT_TRUE(line.GetVertexLocation(2).Equals({40 + 100 * std::sin(0.3), 100 - 100 * std::cos(0.3), 17}));
  EXPECT_NEAR(line.GetEndStation(), 120, 1e-9);
  EXPECT_EQ(line.GetVerticalSegmentCount(), 4);
}

TEST(ConvertToPoints, KeepsACircularVerticalCurve) {
  MemoryJob job;
  // The sine is 7 / 25, so the chord is 2 · 1000 · 0.28 = 560, as the curve's ends require. The
  // plan corner at 100 splits the curve, yet at 280 it must still be 1000 · (1 − 0.96) = 40 below
  // the start at 100. A parabola with the same end grades would give about 59.17.
  const double inclination = std::atan(7.0 / 24);
  CPolyRecord line = Alignment(kGridOrigin, Line(2, 100), Line(1, 460),
                               std::make_unique<CVerticalCircCurveSegment>(CLocation(0, 0, 0), CLocation(560, 0, 0),
                                                                           -inclination, inclination, 1000.0));
  QString name = "1";
  ASSERT_TRUE(line.ConvertToPoints(job, name, {}, {}));
  EXPECT_NEAR(line.ElevationAtStation(280).value().elevation, 60, 1e-6);
}

TEST(ConvertToPoints, StoresNothingWhenASpiralWouldHaveToBeSplit) {
  MemoryJob job;
  // The grade ends at 50, inside the spiral from 10 to 110. The refusal must leave no points
  // behind, not even those for the breaks before the spiral.
  CPolyRecord line = Alignment({0, 0, 0}, Line(0, 10), Spiral(SpiralSense::Entry), Grade(50, 1));
  QString name = "1";
  EXPECT_FALSE(line.ConvertToPoints(job, name, {}, {}));
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 0);
}

}  // namespace
}  // namespace corvane
