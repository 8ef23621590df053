/*
 * Checks the map's snapping functions on small lines and arcs laid out in memory, comparing the
 * snapped location, code and linked point with values worked out by hand. A tap is a place with a
 * second number that governs how near the tap has to be. The polylines are owned by the tests
 * through unique pointers or as locals, and SnapToIntersection gets an array of plain pointers to
 * them, so they have to outlive the call.
 */
#include "corvane/map/snapping.h"

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "support/program/job_builder.h"
#include "support/program/memory_job.h"

namespace corvane {
namespace {

// The vertices are bare locations, not points of a job. A vertex given by two numbers has no
// elevation, which the crossing tests rely on.
std::unique_ptr<CPolyRecord> LineThrough(std::initializer_list<CLocation> vertices) {
  auto line = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  for (const CLocation& vertex : vertices) line->AppendLocation(vertex);
  return line;
}

TEST(Snapping, FindsTheMiddleOfTheSegmentUnderTheTap) {
  const auto line = LineThrough({{0, 0, 10}, {100, 0, 20}, {100, 50, 20}});
  // The tap lies beside the first segment, from (0, 0, 10) to (100, 0, 20), so the middle is (50,
  // 0) with the mean elevation 15.
  const auto middle = SnapToMidpoint(*line, {{30, 2}, 1.0});
  ASSERT_TRUE(middle);
  EXPECT_THAT(middle->location, IsAt({50, 0, 15}, 1e-6));
  EXPECT_EQ(middle->code, "LM");
  // The distance runs from the tap to the segment, not to the middle, which is about 20.1 away.
  EXPECT_DOUBLE_EQ(middle->distance, 2.0);
  EXPECT_EQ(SnapToMidpoint(*line, {{101, 30}, 1.0})->location.y, 25);
}

TEST(Snapping, GivesTheLinkedPointAtASegmentsEnd) {
  MemoryJob job;
  CPointRecord& a = job.AddPoint("1", {0, 0, 0});
  CPointRecord& b = job.AddPoint("2", {10, 0, 0});
  CPointRecord& c = job.AddPoint("3", {10, 10, 0});
  CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
  for (CPointRecord* point : {&a, &b, &c}) line.AppendPoint(*point);
  // The tap is 1 away from both segments, and the nearer end of either one is b, so the answer
  // does not depend on which segment is chosen.
  const auto end = SnapToSegmentEnd(line, {{9, 1}, 0.5});
  ASSERT_TRUE(end);
  EXPECT_EQ(end->point, &b);
  const auto nearest = SnapToNearest(line, {{10, 0}, 0.5});
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->point, &b) << "the vertex is an existing point, not a new one";
}

TEST(Snapping, InterpolatesTheElevationOfACrossingLinearly) {
  const auto first = LineThrough({{0, 0, 0}, {100, 0, 10}});
  const auto second = LineThrough({{50, -50, 5}, {50, 50, 5}});
  const CPolyRecord* lines[] = {first.get(), second.get()};
  const auto crossing = SnapToIntersection(lines, {{49, 1}, 1.0});
  ASSERT_TRUE(crossing);
  EXPECT_THAT(crossing->location, IsAt({50, 0, 5}, 1e-9)) << "half the rise at the middle";
  EXPECT_EQ(crossing->code, "LineX");

  // At (50, 0) the first line has elevation 5 and this one 9. The crossing is still found in plan,
  // but with two differing elevations its own stays unset.
  const auto higher = LineThrough({{50, -50, 9}, {50, 50, 9}});
  const CPolyRecord* disagreeing[] = {first.get(), higher.get()};
  EXPECT_FALSE(IsSet(SnapToIntersection(disagreeing, {{49, 1}, 1.0})->location.z));
  const auto flat = LineThrough({{50, -50}, {50, 50}});
  const CPolyRecord* oneWithout[] = {first.get(), flat.get()};
  EXPECT_DOUBLE_EQ(SnapToIntersection(oneWithout, {{49, 1}, 1.0})->location.z, 5.0);
}

TEST(Snapping, CrossesAnArcWhereItRunsAndNotAlongItsChord) {
  auto arc = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  arc->AppendSegment(
      std::make_unique<CArcSegment>(CLocation(-100, 0), CLocation(0, 0), CLocation(100, 0), Turn::Right));
  // At x = -10 the arc of radius 100 runs at y = 99.5, while its chord lies on y = 0. A crossing
  // with the chord would be 10 from the origin instead of 100.
  const auto across = LineThrough({{-10, -200}, {-10, 200}});
  const CPolyRecord* lines[] = {across.get(), arc.get()};
  const auto crossing = SnapToIntersection(lines, {{-10, 90}, 5.0});
  ASSERT_TRUE(crossing);
  EXPECT_NEAR(crossing->location.x, -10, 1e-6);
  EXPECT_NEAR(std::hypot(crossing->location.x, crossing->location.y), 100, 1e-6) << "on the arc";
}

TEST(Snapping, FindsTheCentreAndTheTangentPointOfAnArc) {
  auto line = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
  line->AppendSegment(
      std::make_unique<CArcSegment>(CLocation(100, 0, 2), CLocation(0, 0), CLocation(0, 100, 4), Turn::Left));
  // A place on the quarter circle at 45 degrees: 70.7 each way is almost exactly 100 from the
  // centre.
  const SnapTap onArc{{70.7, 70.7}, 1.0};
  const auto centre = SnapToArcPoint(*line, onArc, SnapKind::RadiusPoint);
  ASSERT_TRUE(centre);
  EXPECT_THAT(centre->location, IsAt({0, 0, kUnset}, 1e-9));
  EXPECT_EQ(centre->code, "RP");
  const auto pi = SnapToArcPoint(*line, onArc, SnapKind::TangentPoint);
  ASSERT_TRUE(pi);
  // The tangents at the two ends are the lines x = 100 and y = 100, which meet at (100, 100). The
  // elevation is the mean of the ends' 2 and 4.
  EXPECT_THAT(pi->location, IsAt({100, 100, 3}, 1e-6));
  EXPECT_FALSE(SnapToArcPoint(*line, {{50, 50}, 1.0}, SnapKind::RadiusPoint)) << "too far from the arc";
}

TEST(Snapping, PairsNoSegmentWithItself) {
  // The last segment is y = 5 - x / 4 and the first y = x, so they cross at x = 4. That is nearer
  // to the tap than the vertex (10, 10), where the first two segments merely join.
  const auto zigzag = LineThrough({{0, 0}, {10, 10}, {20, 0}, {0, 5}});
  const CPolyRecord* lines[] = {zigzag.get()};
  const auto crossing = SnapToIntersection(lines, {{5, 5}, 1.0});
  ASSERT_TRUE(crossing);
  EXPECT_THAT(crossing->location, IsAt({4, 4, kUnset}, 1e-9)) << "where the last straight crosses the first";
}

}  // namespace
}  // namespace corvane
