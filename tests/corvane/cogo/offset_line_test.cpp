#include "corvane/cogo/offset_line.h"

#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;

TEST(OffsetLine, StationsRunAtTheIntervalAndAlwaysReachBothEnds) {
  EXPECT_THAT(OffsetLineStations(0, 25, 10), ElementsAre(0, 10, 20, 25));
  EXPECT_THAT(OffsetLineStations(100, 130, 10), ElementsAre(100, 110, 120, 130)) << "no second point at the end";
  EXPECT_THAT(OffsetLineStations(0, 25, kUnset), ElementsAre(0, 25));
  EXPECT_THAT(OffsetLineStations(0, 25, 0), ElementsAre(0, 25));
  EXPECT_THAT(OffsetLineStations(0, 0, 10), ElementsAre(0));
  // Corners come in order, once, even where an interval station falls within a millimetre of one.
  const double corners[] = {0, 15, 20.0004};
  EXPECT_THAT(OffsetLineStations(0, 25, 10, corners), ElementsAre(0, 10, 15, 20, 25));
  EXPECT_THAT(OffsetLineStations(0, 25, kUnset, corners), ElementsAre(0, 15, 20.0004, 25));
}

TEST(OffsetLine, PointsLieSquareToTheLineAndMeetAtItsCorners) {
  JobBuilder job;
  job.AddPoint("A", {1000, 1000, 50});
  job.AddPoint("B", {1100, 1000, 52});
  job.AddPoint("C", {1100, 1100, 54});
  CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
  ASSERT_EQ(line.BuildFromText(job, "A-C"), PointListResult::Built);
  EXPECT_THAT(CornerStations(line), ElementsAre(0, 100));
  // Heading east, the right is south; the elevation follows the grade of the side, 2 in 100.
  EXPECT_THAT(OffsetFromLine(line, 50, 5, 0.5).value(), IsAt({1050, 995, 51.5}));
  EXPECT_THAT(OffsetFromLine(line, 0, -5, 0).value(), IsAt({1000, 1005, 50}));
  // At the corner, 5 to the left of both sides.
  EXPECT_THAT(OffsetFromLine(line, 100, -5, 0).value(), IsAt({1095, 1005, 52}));
  EXPECT_THAT(OffsetFromLine(line, 200, -5, 0).value(), IsAt({1095, 1100, 54}));
  EXPECT_FALSE(OffsetFromLine(line, 201, 5, 0)) << "off the line";
}

}  // namespace
}  // namespace corvane
