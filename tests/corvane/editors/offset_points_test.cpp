/*
 * Plans sets of offset points along small alignments, works out where their points lie and stores
 * them in a job. The alignments start at 1000, 2000, 50, with directions in radians counted from
 * east towards north. PlanOffsetPointSets yields the sets by station, LocateOffsetPoints turns one
 * set into locations from left to right, and StoreOffsetPointSets names those locations and writes
 * them as points. The expected values follow from the segment lengths, so changing a length in a
 * helper changes the stations expected.
 */
#include "corvane/editors/offset_points.h"

#include <cmath>

#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kMillimetre = 0.001;

std::unique_ptr<CSegment> Line(double direction, double length) {
  return std::make_unique<CLineSegment>(CLocation(), direction, length);
}

// The delta is in radians, so the arc's length is radius times delta: Arc(100, 0.8) runs 80 m.
std::unique_ptr<CSegment> Arc(double radius, double delta) {
  return std::make_unique<CArcSegment>(CLocation(), 0.0, radius, delta, Turn::Left, true);
}

// Distance along the alignment goes in x and elevation in z, so Grade(70, 7) climbs 7 m over 70 m
// of stationing.
std::unique_ptr<CSegment> Grade(double length, double rise) {
  return std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 0), CLocation(length, 0, rise));
}

template <typename... Segments>
CPolyRecord Alignment(Segments... segments) {
  CPolyRecord alignment;
  alignment.SetStartLocation({1000, 2000, 50});
  (alignment.AppendAlignmentSegment(std::move(segments)), ...);
  // The horizontal segments come without a place of their own. Chaining lays them end to end from
  // the start location, the first at station 0, which puts the turn of Corner() at 1047.5, 2000.
  alignment.RechainSegments(Chain::Horizontal, 0);
  return alignment;
}

/// East for 47.5 m, then a square turn north for 52.5 m.
CPolyRecord Corner() {
  return Alignment(Line(0, 47.5), Line(M_PI / 2, 52.5));
}

// Rounds to the millimetre so that whole lists can be compared with ==, free of the last bits of
// the station arithmetic.
std::vector<double> Stations(const std::vector<OffsetPointSet>& sets) {
  std::vector<double> stations;
  for (const OffsetPointSet& set : sets) stations.push_back(std::round(set.station * 1000) / 1000);
  return stations;
}

TEST(OffsetPoints, SetsFallOnTheIntervalStationsAndTheJunctionsWithinTheRange) {
  // The options are start, end, interval, junctions, bisector and whole multiples, in that order.
  // Corner() turns at 47.5 and ends at 100, and the turn is listed twice because each element gets
  // its own square set there. From 2.5 by tens the last station is 52.5, since 62.5 would pass the
  // end of 60. With whole multiples the walk goes from 2.5 to 10 and then by tens, so it does
  // reach 60.
  const struct {
    const char* what;
    OffsetWalkOptions options;
    std::vector<double> stations;
  } cases[] = {
      {"the end station is a limit", {0, 25, 10}, {0, 10, 20}},
      {"one set where start and end meet", {15, 15, 10}, {15}},
      {"a junction square to each element", {2.5, 60, 10}, {2.5, 12.5, 22.5, 32.5, 42.5, 47.5, 47.5, 52.5}},
      {"whole multiples after the start", {2.5, 60, 10, true, false, true}, {2.5, 10, 20, 30, 40, 47.5, 47.5, 50, 60}},
      {"whole multiples walking down", {60, 0, -10, true, false, true}, {60, 50, 47.5, 47.5, 40, 30, 20, 10, 0}},
      {"the far end once, when a station reaches it", {0, 200, 20}, {0, 20, 40, 47.5, 47.5, 60, 80, 100}},
      {"no junction between interval stations", {0, 100, 10, false}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {"a start before the alignment moves on by whole intervals", {-25, 30, 10, false}, {5, 15, 25}},
      {"too short an interval", {0, 100, 0.0005}, {}},
      {"a start beyond the end", {50, 10, 10}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stations(PlanOffsetPointSets(Corner(), c.options)), c.stations) << c.what;
  }
}

TEST(OffsetPoints, AJunctionHitWithoutJunctionsStoresTheAlignmentPointOnce) {
  const std::vector<OffsetPointSet> sets =
      PlanOffsetPointSets(Alignment(Line(0, 40), Line(M_PI / 2, 60)), {30, 50, 10, /*junctions=*/false});
  // Station 40 is an interval station and the junction at once. It still needs two sets, one
  // square to each element, and skipCentre on the second keeps the shared alignment point from
  // being stored twice.
  ASSERT_EQ(Stations(sets), (std::vector<double>{30, 40, 40, 50}));
  EXPECT_FALSE(sets[1].skipCentre);
  EXPECT_TRUE(sets[2].skipCentre);
  // Square to the first element, then to the second: the right offsets point south, then east.
  EXPECT_NEAR(sets[1].right.y, -1, 1e-9);
  EXPECT_NEAR(sets[2].right.x, 1, 1e-9);
}

TEST(OffsetPoints, TheBisectorStretchesASquareCornersOffsetsBySquareRootOfTwo) {
  const std::vector<OffsetPointSet> sets = PlanOffsetPointSets(Corner(), {47.5, 47.5, 10, true, /*bisector=*/true});
  ASSERT_EQ(sets.size(), 1U);
  // The bisector stands 45 degrees off each leg's normal, so an offset of 5 m must reach 5 / cos
  // 45° = 7.07 m along it to stay 5 m from both legs. That is 5 m in x and 5 m in y from the
  // corner.
  EXPECT_NEAR(sets[0].scale, std::sqrt(2.0), 1e-9);
  const std::vector<CLocation> points = LocateOffsetPoints(sets[0], {.leftOffset = 5, .rightOffset = 5}, {});
  ASSERT_EQ(points.size(), 3U);
  // The corner lies at 1047.5, 2000; the left offsets of both legs meet 5 m inside it.
  EXPECT_NEAR(points[0].x, 1042.5, 1e-9);
  EXPECT_NEAR(points[0].y, 2005, 1e-9);
  EXPECT_NEAR(points[2].x, 1052.5, 1e-9);
  EXPECT_NEAR(points[2].y, 1995, 1e-9);
}

TEST(OffsetPoints, ABreakOfTheProfileInsideAnArcHasOneSet) {
  // The profile breaks at 70, inside the arc that follows the line at 40.
  const CPolyRecord alignment = Alignment(Line(0, 40), Arc(100, 0.8), Grade(70, 7), Grade(50, -1));
  const std::vector<OffsetPointSet> sets = PlanOffsetPointSets(alignment, {0, 80, 10});
  EXPECT_EQ(Stations(sets), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80}))
      << "the arc begins along the line, and a break of the profile does not turn it";
  // The profile starts at 50 and has climbed the whole 7 m of its first grade at station 70.
  EXPECT_NEAR(sets[7].centre.z, 57, kMillimetre);
}

TEST(OffsetPoints, OffsetsRiseByTheirGradesWhereTheAlignmentHasAnElevation) {
  const OffsetDefinition definition{.leftOffset = 5,
                                    .leftGrade = 0.02,
                                    .rightOffset = 3,
                                    .rightGrade = -0.5,
                                    .secondOffset = true,
                                    .secondHorizontal = 2,
                                    .secondVertical = 1};
  OffsetPointSet set{.centre = {0, 0, 100}, .right = {0, -1}};
  const std::vector<CLocation> points = LocateOffsetPoints(set, definition, {});
  // Right is -y here, so left is +y. On the left, 5 m at 0.02 gives 100.1, and the second offset
  // adds 2 m out and 1 m up: y 7, z 101.1. On the right, 3 m at -0.5 gives 98.5, then 99.5 at y
  // -5.
  const std::vector<CLocation> expected{{0, 7, 101.1}, {0, 5, 100.1}, {0, 0, 100}, {0, -3, 98.5}, {0, -5, 99.5}};
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t index = 0; index < points.size(); ++index) {
    EXPECT_NEAR(points[index].x, expected[index].x, 1e-9) << index;
    EXPECT_NEAR(points[index].y, expected[index].y, 1e-9) << index;
    EXPECT_NEAR(points[index].z, expected[index].z, 1e-9) << index;
  }
  // Without an elevation on the alignment the grades have nothing to rise from, so the offsets
  // stay unset in z.
  set.centre.z = kUnset;
  set.skipCentre = true;
  const std::vector<CLocation> flat =
      LocateOffsetPoints(set, definition, {.leftSecondOffset = false, .rightSecondOffset = false});
  ASSERT_EQ(flat.size(), 2U) << "the second offsets and the alignment point left out";
  EXPECT_FALSE(IsSet(flat[0].z));
  EXPECT_FALSE(IsSet(flat[1].z));
}

TEST(OffsetPoints, TheSetsAreStoredUnderFreeNamesWithThePictureOnTheFirstOnly) {
  JobBuilder job;
  job.AddPoint("102", {0, 0, 0});
  const std::vector<OffsetPointSet> sets = PlanOffsetPointSets(Corner(), {0, 10, 10});
  CNewCogoPoint builder(job, "100", "Kerb");
  builder.m_pictures.m_entries.AddOrUpdate({PictureNamingKind::NameOnly, PictureState::New, "100", "Kerb", {}});
  const StoredOffsetPoints stored = StoreOffsetPointSets(job, sets, {.leftOffset = 2, .rightOffset = 2}, {}, builder);
  // Two sets of three points, at stations 0 and 10. Names count up from 100 and pass over the 102
  // already in the job, so the six end at 106, the right offset of the second set: 10 m east and 2
  // m south of the start.
  ASSERT_EQ(stored.points.size(), 6U);
  EXPECT_TRUE(stored.complete);
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "100 101 102 103 104 105 106");
  EXPECT_EQ(job.Point("102").GetGridLocation().x, 0) << "a point of the job is never replaced";
  EXPECT_NEAR(job.Point("106").GetGridLocation().x, 1010, kMillimetre);
  EXPECT_NEAR(job.Point("106").GetGridLocation().y, 1998, kMillimetre);
  EXPECT_EQ(job.Point("103").GetDescription(), "Kerb");
  EXPECT_EQ(job.Point("100").GetPictures().m_entries.size(), 1U);
  EXPECT_EQ(job.Point("101").GetPictures().m_entries.size(), 0U);
}

}  // namespace
}  // namespace corvane
