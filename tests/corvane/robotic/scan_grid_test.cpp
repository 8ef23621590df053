/*
 * Tests how a window of angles, or a plane through three points, becomes a grid of columns and
 * rows, and how that grid is then walked. A grid is first computed from its corners and spacings;
 * the result code says why one is refused, and the tests ask for nodes or a sequence only after
 * Ok. What a spacing leaves over gets a node of its own only above a fifth of that spacing. A
 * sequence turns the nodes into directions in scanning order, for which a plane also needs the
 * station.
 */
#include "corvane/robotic/scan/scan_grid.h"

#include "corvane/robotic/scan/scan_sequence.h"
#include "framework/angles.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr double kDegree = kRadiansPerDegree;

// Gives the first row's columns in degrees clockwise from the start of the window. The wrap to a
// full circle keeps them rising where the window crosses zero: from 350, a column at 5 comes out
// as 15, not -345.
std::vector<double> ColumnDegrees(const AngleGrid& grid) {
  std::vector<double> columns;
  for (int column = 0; column < grid.columns; ++column) {
    columns.push_back(mod360(AngleGridNode(grid, column, 0).horizontal / kDegree - grid.startHorizontal / kDegree));
  }
  return columns;
}

// Two corners and the spacings, then the grid expected of them. The spans are sizes without a
// sign; the sign of verticalStep alone tells whether the zenith angle grows or shrinks from row to
// row.
struct AngleWindow {
  const char* shape;
  double horizontal1, zenith1, horizontal2, zenith2, horizontalSpacing, verticalSpacing;  // degrees
  double horizontalSpan, verticalSpan, verticalStep;
  int columns, rows;
};

TEST(AngleGrid, SpansTheWindowClockwiseAndOverTheZenithWithANodeOnEachCorner) {
  // Columns run clockwise, so 350 to 10 spans 20 degrees but 10 to 350 spans 340, or 340 / 20 + 1
  // = 18 columns. Rows pass through the zenith rather than below the instrument when the corners
  // lie on both sides of it: 250 to 110 climbs by 20 through 360 to 470, which is 110 again, a
  // span of 220 in 12 rows. With the corners swapped the step is -20.
  const AngleWindow windows[] = {
      {"a short last column", 0, 80, 10, 80, 3, 1, 10, 0, 1, 5, 1},
      {"whole columns", 0, 80, 10, 80, 2.5, 1, 10, 0, 1, 5, 1},
      {"across the zero of the circle", 350, 80, 10, 90, 5, 2, 20, 10, 2, 5, 6},
      {"the long way round", 10, 80, 350, 90, 20, 2, 340, 10, 2, 18, 6},
      {"rising rows", 0, 100, 10, 80, 5, 5, 10, 20, -5, 3, 5},
      {"from face 2 over the zenith", 0, 250, 10, 110, 5, 20, 10, 220, 20, 3, 12},
      {"from face 1 over the zenith", 0, 110, 10, 250, 5, 20, 10, 220, -20, 3, 12},
      {"both sides of the zenith, close to it", 0, 300, 10, 100, 5, 20, 10, 160, 20, 3, 9},
  };
  for (const AngleWindow& window : windows) {
    SCOPED_TRACE(window.shape);
    AngleGrid grid;
    ASSERT_EQ(ComputeAngleGrid(window.horizontal1 * kDegree, window.zenith1 * kDegree, window.horizontal2 * kDegree,
                               window.zenith2 * kDegree, window.horizontalSpacing * kDegree,
                               window.verticalSpacing * kDegree, grid),
              ScanGridResult::Ok);
    EXPECT_NEAR(grid.horizontalSpan / kDegree, window.horizontalSpan, 1e-9);
    EXPECT_NEAR(grid.verticalSpan / kDegree, window.verticalSpan, 1e-9);
    EXPECT_NEAR(grid.verticalStep / kDegree, window.verticalStep, 1e-9);
    EXPECT_EQ(grid.columns, window.columns);
    EXPECT_EQ(grid.rows, window.rows);
    // The last node is the second corner, whatever the spacing leaves over.
    const ScanDirection last = AngleGridNode(grid, grid.columns - 1, grid.rows - 1);
    // Brought into one turn before comparing, since a window that crosses zero or the zenith
    // passes 360 degrees on its way to the second corner.
    EXPECT_NEAR(last.horizontal, mod2PI(window.horizontal2 * kDegree), 1e-9);
    EXPECT_NEAR(last.zenith, mod2PI(window.zenith2 * kDegree), 1e-9);
  }
}

TEST(AngleGrid, PutsTheShortColumnOnTheCornerAndNoWhereElse) {
  AngleGrid grid;
  ASSERT_EQ(ComputeAngleGrid(0, kHalfPi, 10 * kDegree, kHalfPi, 3 * kDegree, kDegree, grid), ScanGridResult::Ok);
  const std::vector<double> columns = ColumnDegrees(grid);
  ASSERT_EQ(columns.size(), 5u);
  // Gives 0, 3, 6, 9 and 10: the last degree is a third of the spacing, enough for a column, which
  // sits on the corner instead of at 12.
  for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_NEAR(columns[i], std::min(3.0 * i, 10.0), 1e-9);

  // Within a fifth of a spacing of the start, the end of the span gets no column of its own.
  ASSERT_EQ(ComputeAngleGrid(0, kHalfPi, 0.5 * kDegree, kHalfPi, 3 * kDegree, kDegree, grid), ScanGridResult::Ok);
  // Half a degree is a sixth of the 3 degree spacing, so only the starting column is left.
  EXPECT_EQ(grid.columns, 1);
}

TEST(AngleGrid, RefusesWindowsItCannotScan) {
  struct Case {
    double horizontal1, zenith1, horizontal2, zenith2, horizontalSpacing, verticalSpacing;
    ScanGridResult expected;
  };
  // These angles are radians. The zeniths of 1 and 1.5 in the vertical spacing case give that
  // spacing a span to divide, while the last case has no height and a width of only 1e-7.
  const Case cases[] = {
      {0, 1, 1, 1, -0.1, 0.1, ScanGridResult::NegativeHorizontalSpacing},
      {0, 1, 1, 1, 0.1, -0.1, ScanGridResult::NegativeVerticalSpacing},
      {kUnset, 1, 1, 1, 0.1, 0.1, ScanGridResult::FirstCornerUnset},
      {0, 1, 1, kUnset, 0.1, 0.1, ScanGridResult::SecondCornerUnset},
      {-0.1, 1, 1, 1, 0.1, 0.1, ScanGridResult::FirstCornerNegative},
      {0, 1, 1, -1, 0.1, 0.1, ScanGridResult::SecondCornerNegative},
      {0, 1, 1, 1, 1e-7, 0.1, ScanGridResult::HorizontalSpacingTooSmall},
      {0, 1, 1, 1.5, 0.1, 1e-7, ScanGridResult::VerticalSpacingTooSmall},
      {1, 1, 1 + 1e-7, 1, 0.1, 0.1, ScanGridResult::NoArea},
  };
  for (const Case& c : cases) {
    AngleGrid grid;
    EXPECT_EQ(ComputeAngleGrid(c.horizontal1, c.zenith1, c.horizontal2, c.zenith2, c.horizontalSpacing,
                               c.verticalSpacing, grid),
              c.expected);
    // At least one count stays 0, so a loop over the nodes of a refused grid visits none. The grid
    // is new for each case; this does not show that a refusal clears an earlier result.
    EXPECT_EQ(grid.columns * grid.rows, 0);
  }
}

// Three points and the spacings, then the counts and two corners expected: rowEnd where the first
// row stops, and far diagonally opposite the first point.
struct Plane {
  const char* shape;
  CLocation point1, point2, point3;
  double horizontalSpacing, verticalSpacing;
  int columns, rows;
  CLocation rowEnd, far;
};

TEST(DistanceGrid, EndsRowsAtTheLastWholeSpacingUnlessAFifthIsLeftOver) {
  // With a spacing of 1, a row of 10.1 is cut back to 10, while one of 10.5 keeps its end as a
  // twelfth column. The third point counts only by its offset square to the first side: {3, 4, 3}
  // lies 5 from the x axis, giving 6 rows and a far corner at {10, 4, 3}, and {14, 3, 0} gives 4
  // rows without lengthening the row to 14.
  const Plane planes[] = {
      {"a wall, with a little over", {0, 0, 0}, {10.1, 0, 0}, {0, 0, 5}, 1, 1, 11, 6, {10, 0, 0}, {10, 0, 5}},
      {"a wall, with half a spacing over", {0, 0, 0}, {10.5, 0, 0}, {0, 0, 5}, 1, 1, 12, 6, {10.5, 0, 0}, {10.5, 0, 5}},
      {"a sloping plane", {0, 0, 0}, {10, 0, 0}, {3, 4, 3}, 2, 1, 6, 6, {10, 0, 0}, {10, 4, 3}},
      {"a third point beyond the second", {0, 0, 0}, {10, 0, 0}, {14, 3, 0}, 5, 1, 3, 4, {10, 0, 0}, {10, 3, 0}},
  };
  for (const Plane& plane : planes) {
    SCOPED_TRACE(plane.shape);
    DistanceGrid grid;
    ASSERT_EQ(ComputeDistanceGrid(plane.point1, plane.point2, plane.point3, plane.horizontalSpacing,
                                  plane.verticalSpacing, grid),
              ScanGridResult::Ok);
    EXPECT_EQ(grid.columns, plane.columns);
    EXPECT_EQ(grid.rows, plane.rows);
    EXPECT_THAT(grid.corners[1], IsAt(plane.rowEnd));
    EXPECT_THAT(grid.corners[2], IsAt(plane.far));
    // The last node lies on the far corner, the one before it a whole spacing short of the row's end.
    EXPECT_THAT(DistanceGridNode(grid, grid.columns - 1, grid.rows - 1), IsAt(plane.far));
    // Measured from the first point, so it also holds where the last cell is short: with 12
    // columns over 10.5 m, column 10 lies at 10 m.
    EXPECT_NEAR(DistanceGridNode(grid, grid.columns - 2, 0).SlopeDistanceTo(plane.point1),
                (grid.columns - 2) * plane.horizontalSpacing, 1e-9);
  }
}

TEST(DistanceGrid, StepsAcrossTheFirstCellWithoutHoldingToTheEdges) {
  DistanceGrid grid;
  ASSERT_EQ(ComputeDistanceGrid({0, 0, 0}, {0.5, 0, 0}, {0, 0, 5}, 1, 1, grid), ScanGridResult::Ok);
  // The row is half a spacing long, so its second column is held to the end at 0.5, whereas the
  // step below goes the whole metre and leaves the plane's edge.
  EXPECT_THAT(DistanceGridNode(grid, 1, 1), IsAt({0.5, 0, 1}));
  EXPECT_THAT(DistanceGridStep(grid, 1, 1), IsAt({1, 0, 1}));
}

TEST(DistanceGrid, RefusesPointsThatSpanNoPlane) {
  struct Case {
    CLocation point1, point2, point3;
    ScanGridResult expected;
  };
  // The first side is judged by its plan length: 3 m straight up counts as too short, and with
  // 0.02 m of plan it is reported as without plan. The last points give no elevation, and their
  // second side is refused although it measures over 11 m in plan.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {10, 0, 0.005}, ScanGridResult::SecondToThirdTooShort},
      {{0, 0, 0}, {0, 0, 3}, {5, 5, 5}, ScanGridResult::FirstToSecondTooShort},
      {{0, 0, 0}, {0.02, 0, 3}, {5, 5, 5}, ScanGridResult::FirstToSecondWithoutPlan},
      {{0, 0}, {10, 0}, {0, 5}, ScanGridResult::SecondToThirdTooShort},
  };
  for (const Case& c : cases) {
    DistanceGrid grid;
    EXPECT_EQ(ComputeDistanceGrid(c.point1, c.point2, c.point3, 1, 1, grid), c.expected);
  }
}

// Collects column and row in the order scanned, counting the index up until Next returns nothing,
// which is the only end of the loop. The sequence is a copy, so stepping it leaves the caller's
// own untouched.
std::vector<std::pair<int, int>> Order(ScanSequence sequence) {
  std::vector<std::pair<int, int>> nodes;
  for (int index = 0; const std::optional<ScanNode> node = sequence.Next(index); ++index) {
    nodes.emplace_back(node->column, node->row);
  }
  return nodes;
}

TEST(ScanSequence, ScansAnglesRowByRowAndAPlaneInSerpentineOrder) {
  AngleGrid window;
  ASSERT_EQ(ComputeAngleGrid(0, 1.5, 0.2, 1.6, 0.1, 0.1, window), ScanGridResult::Ok);
  using Nodes = std::vector<std::pair<int, int>>;
  // Three columns by two rows; the second row starts again at column 0.
  EXPECT_EQ(Order(ScanSequence(window)), (Nodes{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));

  DistanceGrid plane;
  ASSERT_EQ(ComputeDistanceGrid({0, 10, 0}, {2, 10, 0}, {0, 10, 2}, 1, 1, plane), ScanGridResult::Ok);
  const StakeStation station{.occupied = {0, 0, 0}, .backsightAzimuth = kHalfPi, .instrumentHeight = 1.5};
  // Odd rows run backwards, so the step from one row to the next stays in the same column.
  EXPECT_EQ(Order(ScanSequence(plane, station)),
            (Nodes{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}));
}

TEST(ScanSequence, GivesTheSameNodeAgainForAPointThatIsRetried) {
  DistanceGrid plane;
  ASSERT_EQ(ComputeDistanceGrid({0, 10, 0}, {2, 10, 0}, {0, 10, 2}, 1, 1, plane), ScanGridResult::Ok);
  // A backsight azimuth of kHalfPi points along +y, so the circle reads 0 towards the plane's
  // first point.
  const StakeStation station{.occupied = {0, 0, 0}, .backsightAzimuth = kHalfPi, .instrumentHeight = 1.5};
  ScanSequence sequence(plane, station);
  const std::optional<ScanNode> first = sequence.Next(0);
  // The index, not the number of calls, decides the node: asking for 0 again must not move on to
  // the next one.
  const std::optional<ScanNode> again = sequence.Next(0);
  const std::optional<ScanNode> second = sequence.Next(1);
  ASSERT_TRUE(first && again && second);
  EXPECT_EQ(again->column, 0);
  EXPECT_DOUBLE_EQ(again->direction.horizontal, first->direction.horizontal);
  EXPECT_EQ(second->column, 1);

  // Straight north of the station, level with the mark, seen from an instrument 1.5 m above its own.
  EXPECT_NEAR(first->direction.horizontal, 0, 1e-12);
  // The sight drops 1.5 m over 10 m, about 8.5 degrees below level, so the zenith angle is about
  // 98.5 degrees.
  EXPECT_NEAR(first->direction.zenith, kHalfPi + std::atan2(1.5, 10), 1e-12);
  EXPECT_THAT(second->location, IsAt({1, 10, 0}));
}

TEST(ScanSequence, LeavesANodeOnTheStationWithoutADirection) {
  DistanceGrid plane;
  ASSERT_EQ(ComputeDistanceGrid({0, 0, 0}, {2, 0, 0}, {0, 0, 2}, 1, 1, plane), ScanGridResult::Ok);
  ScanSequence sequence(plane, {.occupied = {0, 0, 0}, .backsightAzimuth = kHalfPi});
  // The node is still returned, because an empty result would end the scan; its unset horizontal
  // angle is what tells that there is nothing to aim at.
  EXPECT_FALSE(IsSet(sequence.Next(0)->direction.horizontal));
  EXPECT_TRUE(IsSet(sequence.Next(1)->direction.horizontal));
}

}  // namespace
}  // namespace corvane
