/*
 * Tests what is derived from a scan around the measuring itself: the directions for checking its
 * area beforehand, the time estimate, the progress texts and the view of the scanned face. The
 * area checks take a computed grid, and for a plane also the station, and return a closed round of
 * directions. Estimates start from built-in times and move to measured averages, and the progress
 * texts set such an estimate against the time elapsed. The face view maps points to x across the
 * face and y as elevation.
 */
#include "corvane/robotic/scan/scan_checks.h"
#include "corvane/robotic/scan/scan_face_view.h"
#include "corvane/robotic/scan/scan_progress.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "framework/angles.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr double kDegree = kRadiansPerDegree;

// Rounds to a millionth of a degree, so that the conversion to radians and back leaves values that
// can be compared exactly.
std::vector<std::pair<double, double>> Degrees(const CheckDirections& directions) {
  std::vector<std::pair<double, double>> degrees;
  for (const ScanDirection& direction : directions) {
    degrees.emplace_back(std::round(direction.horizontal / kDegree * 1e6) / 1e6,
                         std::round(direction.zenith / kDegree * 1e6) / 1e6);
  }
  return degrees;
}

using Corners = std::vector<std::pair<double, double>>;

TEST(AreaCheck, GoesRoundTheWindowTheWayItIsScanned) {
  AngleGrid rising;
  ASSERT_EQ(
      ComputeAngleGrid(350 * kDegree, 100 * kDegree, 10 * kDegree, 80 * kDegree, 5 * kDegree, 5 * kDegree, rising),
      ScanGridResult::Ok);
  // Five directions for four corners: the last repeats the first to close the round. The far side
  // reads 10, past the circle's zero.
  EXPECT_EQ(Degrees(AngleExtentsCheck(rising)), (Corners{{350, 100}, {10, 100}, {10, 80}, {350, 80}, {350, 100}}));
  // Only the first cell: 350 + 5 across, and 100 - 5 because the rows of this window rise.
  EXPECT_EQ(Degrees(AngleSpacingCheck(rising)), (Corners{{350, 100}, {355, 100}, {355, 95}, {350, 95}, {350, 100}}));

  // One column: the extents still reach the end of the span, the spacing a whole spacing beyond the start.
  AngleGrid narrow;
  ASSERT_EQ(ComputeAngleGrid(0, 80 * kDegree, 0.5 * kDegree, 80 * kDegree, 3 * kDegree, kDegree, narrow),
            ScanGridResult::Ok);
  ASSERT_EQ(narrow.columns, 1);
  EXPECT_EQ(Degrees(AngleExtentsCheck(narrow))[1], std::make_pair(0.5, 80.0));
  EXPECT_EQ(Degrees(AngleSpacingCheck(narrow))[1], std::make_pair(3.0, 80.0));
}

TEST(AreaCheck, AimsAtThePlanesCornersAndAtTheFirstCellBeyondAShortEdge) {
  DistanceGrid plane;
  ASSERT_EQ(ComputeDistanceGrid({-5, 10, 0}, {-4.5, 10, 0}, {-5, 10, 10}, 1, 1, plane), ScanGridResult::Ok);
  // The station shares the x of the plane's left edge, 10 m in front of it, so that edge reads 0
  // and the expected angles follow from offsets over 10 m. Without an instrument height the sight
  // to the first corner is level.
  const StakeStation station{.occupied = {-5, 0, 0}, .backsightAzimuth = kHalfPi};
  const CheckDirections extents = PlaneExtentsCheck(plane, station);
  const CheckDirections spacing = PlaneSpacingCheck(plane, station);
  EXPECT_NEAR(extents[0].zenith, kHalfPi, 1e-12);
  EXPECT_NEAR(extents[3].zenith, std::atan2(10, 10), 1e-12);
  EXPECT_NEAR(extents[1].horizontal, std::atan2(0.5, 10), 1e-12);
  EXPECT_NEAR(spacing[1].horizontal, std::atan2(1, 10), 1e-12);  // a whole metre, past the row's end at 0.5 m
  // Index 3 is the corner above the start, here one spacing of 1 m up, about 84.3 degrees from the
  // zenith.
  EXPECT_NEAR(spacing[3].zenith, kHalfPi - std::atan2(1, 10), 1e-12);
  EXPECT_DOUBLE_EQ(spacing[4].horizontal, spacing[0].horizontal);
}

TEST(ScanResults, ShowTheTimeLeftFrozenWhilePausedAndTheFailedShareToAFittingPrecision) {
  using std::chrono::seconds;
  ScanProgress running{.running = true,
                       .measured = 9,
                       .failed = 1,
                       .stored = 0,
                       .columns = 20,
                       .rows = 10,
                       .elapsed = seconds(100),
                       .sinceStart = seconds(130),
                       .estimateSeconds = 400};
  // The first text shows the 130 s since the start, but the time left is 400 - 100, from the
  // elapsed time. Point 11 is the one after 9 measured and 1 failed. The row and column are not
  // worked out from that count. Of 200 points, 10 done are 5 percent and 1 failed is 0.5 percent.
  ScanProgressTexts texts = FormatScanProgress(running, {});
  EXPECT_EQ(texts[0], "2 min 10 s");
  EXPECT_EQ(texts[1], "5 min 0 s");
  EXPECT_EQ(texts[2], "Point 11 of 200, row 1 of 10, column 1 of 20");
  EXPECT_EQ(texts[4], "5");
  EXPECT_EQ(texts[5], "0.500");
  EXPECT_EQ(texts[6], "---");

  // 24 of 200 is 12 percent, now shown without decimals, and 401 s is one second past the
  // estimate.
  running.failed = 24;
  running.elapsed = seconds(401);
  texts = FormatScanProgress(running, {});
  EXPECT_EQ(texts[1], "Longer than estimated");
  EXPECT_EQ(texts[5], "12");

  ScanProgress stopped = running;
  stopped.running = false;
  stopped.stored = 3;
  // Once stopped, the text passed in replaces the running time, and the time left is 0 s although
  // the estimate was exceeded.
  texts = FormatScanProgress(stopped, "1 h 2 min 3 s");
  EXPECT_EQ(texts[0], "1 h 2 min 3 s");
  EXPECT_EQ(texts[1], "0 s");
  EXPECT_TRUE(texts[2].startsWith("Point --- of 200"));
  EXPECT_EQ(texts[6], "3");
}

TEST(ScanResults, EstimateFromTheTimesMeasuredOnceThereAreTwoOfEach) {
  ScanTimings timings;
  // The built-in times come to 7 s a point, or 8 s with the second argument true.
  EXPECT_EQ(timings.EstimateSeconds(10, false), 70);
  EXPECT_EQ(timings.EstimateSeconds(10, true), 80);
  const platform::Clock::time_point start{};
  timings.Record(ScanTimings::Kind::Shot, start, start + std::chrono::milliseconds(1000));
  EXPECT_EQ(timings.EstimateSeconds(10, false), 70);
  timings.Record(ScanTimings::Kind::Shot, start, start + std::chrono::milliseconds(2000));
  timings.Record(ScanTimings::Kind::Shot, start + std::chrono::seconds(1), start);  // runs backwards: ignored
  // Counting the backwards time of -1 s would have pulled the average down to about 0.67 s.
  EXPECT_DOUBLE_EQ(timings.Average(ScanTimings::Kind::Shot), 1.5);
  // Now 4.5 s a point: the measured 1.5 s for the shot, and 3 s still built in for the rest.
  EXPECT_EQ(timings.EstimateSeconds(10, false), 45);
}

TEST(ScanFaceView, UnfoldsTheFaceFromTheFirstCornerWithElevationUp) {
  const ScanFaceView eastward = ScanFaceView::BetweenCorners({100, 200, 10}, {110, 205, 12});
  // The point is 3 east and 4 north of the first corner, so 5 m away in plan and x is 100 + 5.
  // That is the full plan distance, not its share along the line of the corners, about 4.47. The
  // elevation becomes y, and z keeps the first corner's 200. Westward the same 5 m is subtracted.
  EXPECT_THAT(eastward.Project({103, 204, 15}), IsAt({105, 15, 200}));
  const ScanFaceView westward = ScanFaceView::BetweenCorners({100, 200, 10}, {90, 195, 12});
  EXPECT_THAT(westward.Project({97, 196, 11}), IsAt({95, 11, 200}));
}

TEST(ScanFaceView, ScalesTheViewAroundTheStationToKeepTheCornersApart) {
  const CLocation station{0, 0, 100};
  const CLocation first{3, 4, 101};
  const CLocation second{6, 8, 102};
  // The corners are 5 m apart in plan but only 3 m in the view's x, so 5 / 3 restores their true
  // distance. A negative scale mirrors the view.
  EXPECT_NEAR(ScanFaceView::ComputeFaceViewScale(station, kHalfPi, first, second, 0.5), 5.0 / 3, 1e-12);
  EXPECT_NEAR(ScanFaceView::ComputeFaceViewScale(station, kHalfPi, first, second, 2.0), -5.0 / 3, 1e-12);
  // Turned so that the corners fall on one spot: the view is left unscaled.
  EXPECT_DOUBLE_EQ(ScanFaceView::ComputeFaceViewScale(station, 0, first, {3, 4, 102}, 0.5), 1.0);
  const ScanFaceView view = ScanFaceView::AroundStation(station, kHalfPi, 5.0 / 3);
  EXPECT_NEAR(view.Project(second).x - view.Project(first).x, 5, 1e-12);
  // The scale applies across the face only; the elevation comes through as it is.
  EXPECT_DOUBLE_EQ(view.Project(second).y, 102);
}

}  // namespace
}  // namespace corvane
