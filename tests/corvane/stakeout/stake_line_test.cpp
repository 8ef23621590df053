/*
 * Checks the plan geometry behind staking to a line. A line object is first given two points or a
 * polyline, and a start station where the test needs one; a query then turns a rod position into a
 * station, a point on the line and a side. The direction is read after such a query, because it
 * belongs to the place last solved. The last test covers the view drawn from a rod and its line
 * point, whose zone sets the arrow length and the extent shown.
 */
#include "corvane/stakeout/polyline/stake_line.h"

#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/stakeout/polyline/polyline_stake_solution.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(StakeLine, TwoPointsGiveTheStationTheSideAndTheGradeCarriedOnBeyondThem) {
  JobBuilder job;
  CPointRecord& first = job.AddPoint("A", {100, 100, 10});
  CPointRecord& second = job.AddPoint("B", {100, 200, 20});  // Due north, rising 1 in 10.
  CStakeLine line;
  line.SetTwoPoints(first, second);
  // A itself is at 1000, so a rod 50 m along reads 1050 and one 20 m behind A reads 980.
  line.SetStartStation(1000);
  struct Case {
    CLocation rod;
    double station;
    CLocation linePoint;
    bool left;
  };
  const Case cases[] = {
      {{98, 150}, 1050, {100, 150, 15}, true},  // West of a line running north is its left.
      {{103, 120}, 1020, {100, 120, 12}, false},
      {{100, 130}, 1030, {100, 130, 13}, true},  // On the line counts as left.
      {{101, 80}, 980, {100, 80, 8}, false},     // Abreast of a place behind A: back from the start station.
  };
  for (const Case& row : cases) {
    double station = kUnset;
    CLocation linePoint;
    bool left = false;
    ASSERT_TRUE(line.ComputeStationOffset(row.rod, station, linePoint, left));
    EXPECT_NEAR(station, row.station, 1e-9);
    EXPECT_THAT(linePoint, IsAt(row.linePoint, 1e-9));
    EXPECT_EQ(left, row.left) << row.station;
  }
  CLocation crossing;
  EXPECT_FALSE(line.IntersectSightLine({50, 0}, {50, 10}, crossing)) << "a sight parallel to the line";
  // The sight's two points end 50 m short of the line, so a crossing at x = 100 shows that the
  // sight is carried on beyond its second point.
  ASSERT_TRUE(line.IntersectSightLine({0, 100}, {50, 100}, crossing));
  EXPECT_THAT(crossing, IsAt({100, 100}, 1e-9));
}

TEST(StakeLine, APolylineOffItsEndsTakesTheStraightExtension) {
  CPolyRecord polyline(PolyKind::Alignment, PolyStorage::Temporary);
  polyline.AppendLocation({0, 0});
  polyline.SetStartLocation({0, 0});
  polyline.AppendSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{100, 0}));
  CStakeLine line;
  line.SetPolyline(polyline);
  line.SetStartStation(0);
  double station = kUnset;
  CLocation linePoint;
  bool left = false;
  // The rod is 20 m past the end at x = 100 and 3 m south: station 100 + 20, and south of a line
  // running east is its right.
  ASSERT_TRUE(line.ComputeStationOffset({120, -3}, station, linePoint, left));
  EXPECT_NEAR(station, 120, 1e-9);
  EXPECT_THAT(linePoint, IsAt({120, 0}, 1e-9));
  EXPECT_FALSE(left);
  EXPECT_NEAR(line.GetDirection(), 0, 1e-12) << "the direction at the end";
}

TEST(StakeLine, OutsideABendTheVertexIsTheLinePointAndPastAnArcItsTangentRunsOn) {
  // East 100 m, then a quarter circle of radius 100 to the left, ending at (200, 100) heading north.
  CPolyRecord curved;
  curved.SetStartLocation({0, 0});
  // Segments are given at a default location; the expected results hold only once appending and
  // rechaining have laid them end to end from the start location.
  curved.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(), 0.0, 100.0));
  curved.AppendAlignmentSegment(std::make_unique<CArcSegment>(CLocation(), 0.0, 100.0, kHalfPi, Turn::Left, true));
  curved.RechainSegments(Chain::Horizontal, 0);
  // East 100 m, then north 100 m: a bend of a right angle at (100, 0).
  CPolyRecord bent;
  bent.SetStartLocation({0, 0});
  bent.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(), 0.0, 100.0));
  bent.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(), kHalfPi, 100.0));
  bent.RechainSegments(Chain::Horizontal, 0);
  struct Case {
    const char* what;
    const CPolyRecord& polyline;
    CLocation rod;
    double station;
    CLocation linePoint;
    double direction;
  };
  // The arc is 100 × π / 2 = 50π long, so its end is at 100 + 50π and the first rod 30 m further
  // on. The second rod is past the end of the east leg and short of the north leg's start, so the
  // vertex at station 100 is nearest, with the east leg's direction.
  const Case cases[] = {
      {"past the arc's end", curved, {203, 130}, 100 + 50 * kPi + 30, {200, 130}, kHalfPi},
      {"in the wedge outside the bend", bent, {105, -5}, 100, {100, 0}, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    CStakeLine line;
    line.SetPolyline(row.polyline);
    double station = kUnset;
    CLocation linePoint;
    // Starts as true, so that a query that never sets the side fails the check below.
    bool left = true;
    ASSERT_TRUE(line.ComputeStationOffset(row.rod, station, linePoint, left));
    EXPECT_NEAR(station, row.station, 1e-6);
    EXPECT_THAT(linePoint, IsAt(row.linePoint, 1e-6));
    EXPECT_FALSE(left) << "both rods stand on the right";
    EXPECT_NEAR(line.GetDirection(), row.direction, 1e-9);
  }
}

TEST(GuidanceView, ZoomsByTheZoneOfTheRodsDistanceFromItsLinePoint) {
  const CLocation linePoint{500, 500};
  const double near = 0.3;
  const double far = 3;
  const GuidanceView middle = ComputeGuidanceView({502, 500}, linePoint, near, far, 0.02);
  EXPECT_EQ(middle.zone, GuidanceZone::Middle);
  ASSERT_TRUE(middle.guidanceLength);
  EXPECT_NEAR(*middle.guidanceLength, 4.5, 1e-12) << "2 + 3 / 1.2";
  // 500 − 3: the view reaches the far radius west of the line point.
  EXPECT_DOUBLE_EQ(middle.west, 497);

  const GuidanceView onPoint = ComputeGuidanceView({500.01, 500}, linePoint, near, far, 0.02);
  EXPECT_EQ(onPoint.zone, GuidanceZone::Near);
  EXPECT_FALSE(onPoint.guidanceLength) << "within the tolerance";
  // 0.25 is exact in binary, so the distance equals the radius and tests the boundary itself.
  EXPECT_EQ(ComputeGuidanceView({500.25, 500}, linePoint, 0.25, far, 0.02).zone, GuidanceZone::Near) << "at the radius";

  // Far: the box of the rod and the line point, with the line's first point when it is no farther, grown by 1.5.
  const GuidanceView away = ComputeGuidanceView({510, 500}, linePoint, near, far, 0.02, {{495, 500}, {600, 500}});
  EXPECT_EQ(away.zone, GuidanceZone::Far);
  // The first point is 5 m from the line point and the rod 10 m, so the box starts at 495 and
  // grows to 493.5; the point at 600 does not widen the east side, 510 + 1.5.
  EXPECT_DOUBLE_EQ(away.west, 493.5);
  EXPECT_DOUBLE_EQ(away.east, 511.5);
}

}  // namespace
}  // namespace corvane
