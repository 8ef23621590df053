/*
 * Checks the arithmetic that turns a station along a line, a sideways offset and a vertical offset
 * into a location. SolveStationOnAlignment refuses a station outside the line, whereas
 * SolveStationOnFirstSegment lengthens the line it is given to reach it. OffsetLocation then works
 * from the solved station, and StepStation moves from one station to the next.
 */
#include "corvane/stakeout/pages/station_offset.h"

#include <cmath>
#include <numbers>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// An L without elevations: 100 m east, then 100 m north. Stations count from 0, which puts the
// junction at 100 and the end at 200.
CPolyRecord TwoLegs() {
  CPolyRecord line(PolyKind::Alignment, PolyStorage::Temporary);
  line.AppendLocation({1000, 1000});
  line.AppendLocation({1100, 1000});
  line.AppendLocation({1100, 1100});
  return line;
}

TEST(StationOffset, TheOffsetLiesRightOfTravelAndTheGradeRisesWithItsSize) {
  JobBuilder job;
  job.AddPoint("A", {1000, 1000, 50});
  job.AddPoint("B", {1100, 1000, 50});
  CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
  ASSERT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  // Receives the reason when a solve fails, so it is read after an empty result.
  TextId refusal;
  const std::optional<SolvedStation> solved = SolveStationOnAlignment(line, 50, refusal);
  ASSERT_TRUE(solved);
  EXPECT_THAT(OffsetLocation(*solved, 2, {}), IsAt({1050, 998, 50}));
  // Travel is due east, so a negative offset goes left, to the north. The grade applies to the
  // offset's size: 0.02 * 3 = 0.06 is added to 50, although the offset is -3.
  EXPECT_THAT(OffsetLocation(*solved, -3, {.value = 0.02, .isGrade = true}), IsAt({1050, 1003, 50.06}));
  EXPECT_THAT(OffsetLocation(*solved, 0, {.value = 0.5}), IsAt({1050, 1000, 50.5}));
  EXPECT_THAT(OffsetLocation(*solved, 0.0004, {.value = 0.0004}), IsAt({1050, 1000, 50})) << "nothing to offset";
  // A line without elevations gives none.
  const std::optional<SolvedStation> plan = SolveStationOnAlignment(TwoLegs(), 150, refusal);
  ASSERT_TRUE(plan);
  // Station 150 is 50 m up the second leg, at 1100, 1050. Travel is north there, so right is east
  // and 2 m gives 1102.
  EXPECT_THAT(OffsetLocation(*plan, 2, {.value = 0.5}), IsAt({1102, 1050}));
  EXPECT_TRUE((VOffsetGrade{.value = 1e-6, .isGrade = true}.IsZero()));
  EXPECT_FALSE((VOffsetGrade{.value = 1e-5, .isGrade = true}.IsZero()));

  EXPECT_FALSE(SolveStationOnAlignment(line, 105, refusal)) << "beyond the line";
  EXPECT_EQ(refusal, TextId{1619});
}

TEST(StationOffset, OnTheFirstSegmentAStationBeyondItExtendsIt) {
  CPolyRecord line(PolyKind::Alignment, PolyStorage::Temporary);
  line.AppendLocation({1000, 1000});
  line.AppendLocation({1100, 1000});
  TextId refusal;
  std::optional<SolvedStation> solved = SolveStationOnFirstSegment(line, 120, refusal);
  ASSERT_TRUE(solved);
  EXPECT_THAT(solved->location, IsAt({1120, 1000}));
  EXPECT_NEAR(line.GetEndStation(), 120, 1e-9);
  solved = SolveStationOnFirstSegment(line, -10, refusal);
  ASSERT_TRUE(solved);
  EXPECT_THAT(OffsetLocation(*solved, 1, {}), IsAt({990, 999}));
  // Extending backwards gives the new start a negative station instead of renumbering the line, so
  // the end keeps its 120.
  EXPECT_NEAR(line.GetStartStation(), -10, 1e-9);
  EXPECT_NEAR(line.GetEndStation(), 120, 1e-9);
}

TEST(StationOffset, AnArcIsExtendedAlongItsCircle) {
  // A quarter circle of radius 100 about (-100, 0), turning left from due north at the origin.
  CPolyRecord line(PolyKind::Alignment, PolyStorage::Temporary);
  line.AppendSegment(
      std::make_unique<CArcSegment>(CLocation{0, 0}, CLocation{-100, 0}, CLocation{-100, 100}, Turn::Left));
  // A quarter of the circumference, 100 * pi / 2. One and a half times that sweeps 135 degrees
  // from the start, which ends at 100 * (-0.7071, 0.7071) from the centre. The offset of 100 to
  // the right doubles the radius to 200.
  const double length = 50 * std::numbers::pi;
  TextId refusal;
  const std::optional<SolvedStation> solved = SolveStationOnFirstSegment(line, 1.5 * length, refusal);
  ASSERT_TRUE(solved);
  const double half = 100 / std::numbers::sqrt2;
  EXPECT_THAT(solved->location, IsAt({-100 - half, half}, 1e-6));
  EXPECT_THAT(OffsetLocation(*solved, 100, {}), IsAt({-100 - 2 * half, 2 * half}, 1e-6)) << "outwards, to the right";
  EXPECT_NEAR(line.GetLength(), 1.5 * length, 1e-6);
}

TEST(StationOffset, AStepStopsAtTheFirstJunctionInsideIt) {
  const CPolyRecord line = TwoLegs();
  // The last argument asks for the stop at junctions. From 90 a step of 20 would reach 110 but
  // halts at 100; without the flag it goes through.
  EXPECT_NEAR(StepStation(line, 90, 20, true), 100, 1e-9);
  EXPECT_NEAR(StepStation(line, 90, 20, false), 110, 1e-9);
  EXPECT_NEAR(StepStation(line, 110, -20, true), 100, 1e-9);
  EXPECT_NEAR(StepStation(line, 100, 20, true), 120, 1e-9) << "a junction at the start is passed";
}

}  // namespace
}  // namespace corvane
