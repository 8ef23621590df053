/*
 * Checks the map's drawing as data before it becomes pixels. SceneBuilder turns a job's records,
 * surfaces or previews into a SceneLayer of points, strokes, fills and icons, and the tests pick
 * items out of that layer and compare their pixels, colours and labels. Curves are tested a step
 * lower, through PolylineBatch and the border crossings, and label placement a step higher,
 * through ScenePainter. Most views map one world unit to one pixel with north up, so expected
 * pixels can be worked out by hand.
 */
#include <numbers>

#include <QFontMetrics>
#include <QPainter>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/hit_grid.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "corvane/map/segment_outline.h"
#include "corvane/surfaces/dtm.h"
#include "map_fixture.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// The window is given as west, east, north, south. With {0, 100, 100, 0} on 100 by 100 pixels, x
// stays as it is and y is turned over: the world point (10, 10) lands on pixel (10, 90).
CViewTransform ViewOf(const WorldWindow& window, QSize size) {
  CViewTransform view;
  view.SetView(platform::CRect{0, 0, size.width(), size.height()}, window);
  return view;
}

// The pointers lead into the layer's own items, so the layer must outlive them and stay unchanged
// while they are used. They keep the drawing order, which several tests rely on.
std::vector<const scene::Point*> PointsOf(const SceneLayer& layer) {
  std::vector<const scene::Point*> points;
  for (const scene::Item& item : layer.items) {
    if (const auto* point = std::get_if<scene::Point>(&item)) points.push_back(point);
  }
  return points;
}

std::vector<const scene::Stroke*> StrokesOf(const SceneLayer& layer) {
  std::vector<const scene::Stroke*> strokes;
  for (const scene::Item& item : layer.items) {
    if (const auto* stroke = std::get_if<scene::Stroke>(&item)) strokes.push_back(stroke);
  }
  return strokes;
}

/// The pixel lines of the strokes in one colour, each as x and y of its left end, then of its right end.
std::set<std::array<int, 4>> LinesIn(const SceneLayer& layer, ColorRef colour) {
  std::set<std::array<int, 4>> lines;
  for (const scene::Stroke* stroke : StrokesOf(layer)) {
    if (stroke->colour != colour) continue;
    // Starting at 1 pairs each point with the one before it, so a stroke of fewer than two points
    // adds nothing.
    for (qsizetype k = 1; k < stroke->points.size(); ++k) {
      std::array<int, 4> line{stroke->points[k - 1].x(), stroke->points[k - 1].y(), stroke->points[k].x(),
                              stroke->points[k].y()};
      // Puts the end with the smaller x first, or the smaller y where x is equal, so that a line
      // compares equal whichever way it was drawn. An edge from (10, 90) to (0, 100) is stored as
      // {0, 100, 10, 90}. The set holds a line once, however many strokes pass over it.
      if (std::pair(line[2], line[3]) < std::pair(line[0], line[1])) line = {line[2], line[3], line[0], line[1]};
      lines.insert(line);
    }
  }
  return lines;
}

// Two triangles have six edges between them, but they share the diagonal, which leaves five lines.
// The first square's diagonal runs from world (0, 0) to (10, 10), hence from pixel (0, 100) to
// (10, 90).
TEST(SurfacePass, DrawsEachTriangleEdgeOnceUnderTheJobsLines) {
  MemoryJob job;
  const auto ground = test_map::SquareSurface(0, 0);
  const auto design = test_map::SquareSurface(50, 50);
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  SceneRules rules;
  rules.surface = ground.get();
  const auto alone = SceneBuilder(view, {0, 0, 100, 100}, {}, rules).BuildRecords(job, {});
  // Four sides and the diagonal, with northings going up the screen.
  const auto thin = LinesIn(alone, map_colours::kThin);
  EXPECT_EQ(thin.size(), 5U);
  EXPECT_TRUE(thin.contains({0, 100, 10, 90})) << "the diagonal";
  EXPECT_TRUE(thin.contains({0, 90, 10, 90})) << "the north side";
  for (const scene::Stroke* stroke : StrokesOf(alone)) EXPECT_EQ(stroke->width, 1);

  // With a second surface the colours move: the first changes from thin to black and the second
  // takes the thin one. The design's diagonal starts at (50, 50), which is its own mirror image in
  // this view, and ends at world (60, 60), pixel (60, 40).
  rules.secondSurface = design.get();
  const auto compared = SceneBuilder(view, {0, 0, 100, 100}, {}, rules).BuildRecords(job, {});
  EXPECT_EQ(LinesIn(compared, map_colours::kBlack), thin) << "the first surface in the line pen";
  const auto second = LinesIn(compared, map_colours::kThin);
  EXPECT_EQ(second.size(), 5U);
  EXPECT_TRUE(second.contains({50, 50, 60, 40}));
  EXPECT_EQ(StrokesOf(compared).front()->colour, map_colours::kThin) << "the second surface is drawn under the first";

  // Out of view, nothing.
  const auto away =
      SceneBuilder(ViewOf({200, 300, 300, 200}, {100, 100}), {0, 0, 100, 100}, {}, rules).BuildRecords(job, {});
  EXPECT_TRUE(StrokesOf(away).empty());
}

// ChordCount takes the arc's length and then its radius. 180 degrees over 9 gives 20 chords, and
// 350 over 9 is 38.9, cut to 38. 45 degrees would give only 5 but gets 10, so short arcs still
// look round. A length of 1e6 on a radius of 1, many times round, gets no more than 41.
TEST(SegmentOutline, DrawsArcsWithOneChordForAboutNineDegrees) {
  struct Case {
    double degrees;
    int chords;
  };
  for (const auto [degrees, chords] : {Case{100, 11}, Case{45, 10}, Case{180, 20}, Case{350, 38}}) {
    const double sweep = degrees * std::numbers::pi / 180;
    EXPECT_EQ(ChordCount(100 * sweep, 100), chords) << degrees << " degrees";
  }
  EXPECT_EQ(ChordCount(1e6, 1), 41);
}

TEST(SegmentOutline, KeepsChordsOfAnArcOnTheCurve) {
  // The arc is given by start, centre and end, so this is a quarter circle of radius 100. Its 90
  // degrees at 9 a chord make 10 chords, hence 11 points.
  const CArcSegment arc(CLocation(100, 0), CLocation(0, 0), CLocation(0, 100), Turn::Left);
  const CViewTransform view = ViewOf({-200, 200, 200, -200}, {400, 400});
  PolylineBatch batch;
  AddSegmentOutline(batch, arc, view);
  batch.Flush();
  const auto lines = batch.Take();
  ASSERT_EQ(lines.size(), 1U) << "one polyline";
  EXPECT_EQ(lines[0].size(), 11) << "a quarter circle takes ten chords";
  for (const QPoint pixel : lines[0]) {
    const auto [x, y] = view.DeviceToWorld(pixel);
    // A pixel is one world unit here, and rounding to whole pixels moves a point by up to about
    // 0.7, which the tolerance of 1.5 covers.
    EXPECT_NEAR(std::hypot(x, y), 100, 1.5);
  }
}

TEST(SegmentOutline, FindsTheStationsWhereACurveCrossesTheViewsBorder) {
  // A half circle of R 10 about the origin, from east through north to west.
  const CArcSegment arc(CLocation(10, 0), CLocation(0, 0), CLocation(-10, 0), Turn::Left);
  // Stations are lengths along the arc from its start, that is the radius times the angle. At y =
  // 8 the angle is asin(0.8), about 0.927, so the curve crosses at about 9.27 and, by symmetry, at
  // 31.42 - 9.27 = 22.14. At x = 6 there is one crossing, because the curve starts east of that
  // line and ends west of it.
  const double crossNorth = 10 * std::asin(0.8);  // where y = 8
  const double crossEast = 10 * std::acos(0.6);   // where x = 6
  struct Case {
    WorldWindow window;
    std::vector<double> stations;
  };
  const std::vector<Case> cases{
      {{-20, 20, 8, -20}, {crossNorth, 10 * std::numbers::pi - crossNorth}},
      {{-20, 6, 20, -20}, {crossEast}},
      {{-5, 5, 5, -5}, {}},      // inside the curve
      {{-20, 20, 20, -20}, {}},  // the whole curve in view
      // across the top, which the curve touches
      {{-20, 20, 10, 9}, {10 * std::asin(0.9), 5 * std::numbers::pi, 10 * (std::numbers::pi - std::asin(0.9))}},
  };
  for (const auto& [window, stations] : cases) {
    // Values are compared by index, so crossings must come in station order. In the last case the
    // curve enters over y = 9 at about 11.20, touches y = 10 at 15.71 and leaves at about 20.22;
    // the touch counts once.
    const std::vector<double> found = CollectBorderCrossings(arc, window);
    ASSERT_EQ(found.size(), stations.size()) << window.west << " " << window.east << " " << window.north;
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], stations[i], 1e-6);
  }
  // A spiral crosses a window set across it twice, in station order.
  const CCvSpiralSegment spiral(SpiralKind::Clothoid, CLocation(0, 0), 0.0, 400, 500, SpiralSense::Entry, Turn::Left);
  // The window is a strip 8 units wide in x, and each station found is turned back into a location
  // to see that it lies on one of the two long sides.
  const auto crossings = CollectBorderCrossings(spiral, {198, 206, 20, -20});
  ASSERT_EQ(crossings.size(), 2U);
  EXPECT_LT(crossings[0], crossings[1]);
  for (const double station : crossings) {
    const double x = spiral.LocationAtStation(station)->location.x;
    EXPECT_TRUE(std::abs(x - 198) < 1e-3 || std::abs(x - 206) < 1e-3) << x;
  }
}

// The first two lines share (50, 50), which is stored once, so they make one polyline of three
// points. The third starts elsewhere and opens a new one. The last lies wholly outside the view
// and adds nothing.
TEST(SegmentOutline, JoinsSegmentsThatMeetAndStartsAgainAfterAGap) {
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  const CLineSegment first(CLocation(10, 10), CLocation(50, 50));
  const CLineSegment second(CLocation(50, 50), CLocation(90, 10));
  const CLineSegment apart(CLocation(10, 90), CLocation(20, 90));
  const CLineSegment beside(CLocation(500, 500), CLocation(600, 500));
  PolylineBatch batch;
  for (const CSegment* segment : std::initializer_list<const CSegment*>{&first, &second, &apart, &beside}) {
    AddSegmentOutline(batch, *segment, view);
  }
  batch.Flush();
  const auto lines = batch.Take();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].size(), 3);
  EXPECT_EQ(lines[1].size(), 2);
}

// The 150 steps have 151 points. With 100 points to a batch, the first holds x from 0 to 99 and
// the second starts again at 99, so that no gap shows between them. The step at 500 does not touch
// the run and becomes a third line.
TEST(SegmentOutline, SplitsLongRunsIntoBatchesOfAHundredPoints) {
  PolylineBatch batch;
  for (int x = 0; x < 150; ++x) batch.Add({x, 0}, {x + 1, 0});
  batch.Add({500, 0}, {500, 0});
  batch.Flush();
  const auto lines = batch.Take();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].size(), PolylineBatch::kCapacity);
  EXPECT_EQ(lines[1].front(), lines[0].back()) << "the run goes on where the batch ended";
  EXPECT_EQ(lines[2], QPolygon(QList<QPoint>{{500, 0}, {500, 0}})) << "a lone point is a line of no length";
}

// With cells five pixels wide, x 1270 and 1274 both fall in column 254, and 1275 in column 255.
// Claim also answers false outside the area, where x runs from 0 to 1279. A negative x has to be
// refused before it is divided: -1 / 5 is 0 in C++, which would take a cell of column 0.
TEST(HitGrid, LetsTheFirstPointOfACellClaimItAnywhereInTheArea) {
  HitGrid grid;
  grid.Reset({1280, 800});
  EXPECT_TRUE(grid.Claim({1270, 790})) << "far beyond the old fixed grid";
  EXPECT_FALSE(grid.Claim({1274, 794})) << "the same cell";
  EXPECT_TRUE(grid.Claim({1275, 790}));
  EXPECT_FALSE(grid.Claim({1280, 10}));
  EXPECT_FALSE(grid.Claim({-1, 10}));
}

TEST(PointPass, DrawsNotablePointsFirstAndLabelsOnlyTheFirstOfACell) {
  MemoryJob job;
  job.AddPoint("1", {10, 10, 5}, "fence");
  job.AddPoint("2", {10.1, 10.1, 6});
  job.AddPoint("3", {50, 50});
  CPointRecord& staked = job.AddPoint("4", {10.05, 10.05});
  // Points 1, 2 and 4 all round to pixel (10, 90), so they compete for one cell. The staked flag
  // is what lets point 4 claim it, though it was added last.
  staked.GetReductionRecord()->m_pointFlags |= PointFlag::Staked;
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  MapDisplayOptions options;
  options.showPointElevations = true;
  SceneBuilder builder(view, {0, 0, 100, 100}, options, {});

  // The second argument names the centred point. Points that lose their cell are still drawn and
  // lose only their labels, so the layer holds all four.
  const auto layer = builder.BuildRecords(job, "3");
  const auto points = PointsOf(layer);
  ASSERT_EQ(points.size(), 4U);
  EXPECT_EQ(points[0]->labels, QStringList({"3"})) << "the centred point comes first";
  EXPECT_EQ(points[0]->colour, map_colours::kCentredPoint);
  EXPECT_EQ(points[1]->labels, QStringList({"4"})) << "a staked point wins its cell";
  EXPECT_EQ(points[1]->colour, map_colours::kNotablePoint);
  EXPECT_TRUE(points[1]->bold);
  EXPECT_TRUE(points[2]->labels.isEmpty() && points[3]->labels.isEmpty()) << "their cell is taken";
  EXPECT_EQ(points[2]->at, QPoint(10, 90));
}

TEST(PointPass, PointsTheSurveyRestsOnAreLabelledThoughTheyShareACell) {
  MemoryJob job;
  job.AddPoint("STN", {10, 10});
  job.AddPoint("BS", {10.1, 10.1});
  job.AddPoint("7", {10.05, 10.05});
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  SceneRules rules;
  // The rule picks out STN and BS, which keep their labels even in a taken cell; point 7 has to
  // compete and loses. The labels are sorted because their drawing order does not matter here.
  rules.matters = [](const CPointRecord& point) { return point.GetName() != "7"; };
  const auto layer = SceneBuilder(view, {0, 0, 100, 100}, {}, rules).BuildRecords(job, {});
  QStringList labelled;
  for (const scene::Point* point : PointsOf(layer)) labelled += point->labels;
  labelled.sort();
  EXPECT_EQ(labelled, QStringList({"BS", "STN"})) << "the other point of their cell is thinned out";
}

TEST(PointPass, LabelsNameDescriptionAndPlausibleElevations) {
  MemoryJob job;
  // The two elevations stand on either side of the limit: -99,900,000 is still shown, and one unit
  // lower is left out. Point 1 therefore has three lines, for name, description and elevation,
  // while point 2, without a description, has its name alone.
  job.AddPoint("1", {10, 10, -99'900'000}, "fence");
  job.AddPoint("2", {60, 60, -99'900'001});
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  MapDisplayOptions options;
  options.showPointElevations = true;
  const auto layer = SceneBuilder(view, {0, 0, 100, 100}, options, {}).BuildRecords(job, {});
  const auto points = PointsOf(layer);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_EQ(points[0]->labels.size(), 3) << points[0]->labels.join('|').toStdString();
  EXPECT_EQ(points[1]->labels, QStringList({"2"}));
}

TEST(PointPass, ARedrawAfterALargerOneHoldsOnlyItsOwnPoints) {
  // The storage of a large layer and of the pass's work is kept for the next redraw, which must start empty.
  MemoryJob large;
  // Integer division spreads the points over a grid with x from 0 to 99 and y from 0 to 60, so the
  // whole set lies in view. Point 6000, for one, is at (0, 60).
  for (int number = 1; number <= 6000; ++number)
    large.AddPoint(QString::number(number), {number % 100 * 1.0, number / 100 * 1.0});
  MemoryJob small;
  small.AddPoint("A", {20, 20});
  small.AddPoint("B", {70, 70});
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  {
    // The inner scope ends the large layer's life before the small job is drawn, so its storage is
    // free to be used again. The second build is assigned over a filled layer, which must replace
    // the old items and not add to them.
    SceneLayer first = SceneBuilder(view, {0, 0, 100, 100}, {}, {}).BuildRecords(large, {});
    ASSERT_EQ(PointsOf(first).size(), 6000U);
    first = SceneBuilder(view, {0, 0, 100, 100}, {}, {}).BuildRecords(large, {});
    ASSERT_EQ(PointsOf(first).size(), 6000U) << "a layer assigned over a large one";
  }
  const SceneLayer second = SceneBuilder(view, {0, 0, 100, 100}, {}, {}).BuildRecords(small, {});
  const auto points = PointsOf(second);
  ASSERT_EQ(points.size(), 2U);
  EXPECT_EQ(points[0]->labels, QStringList({"A"}));
  EXPECT_EQ(points[1]->labels, QStringList({"B"}));
  EXPECT_EQ(second.items.size(), 3U) << "the labels' reset, then the two points";
}

TEST(LabelLayout, PutsLabelsOnTheFreeSideOrNowhere) {
  MapScene scene;
  scene.smartLabels = true;
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  ScenePainter labels(painter, scene);
  SceneLayer layer;
  // The reset starts the record labels with no space taken; then the first point's label takes the
  // right side of (100, 100).
  layer.items.emplace_back(scene::ResetLabels{map_colours::kRecordLabels});
  layer.items.emplace_back(scene::Point{.at = {100, 100}, .labels = {"first"}});
  ASSERT_TRUE(labels.Paint(layer, {}));

  QRegion box;
  bool leftSide = false;
  // LayoutLabels returns a position for each line and reports the covered region and the chosen
  // side through its last two arguments. An empty result means that the label is not drawn.
  const auto right = labels.LayoutLabels({100, 100}, {"second"}, scene.labelFont, box, leftSide);
  EXPECT_FALSE(right.empty());
  EXPECT_TRUE(leftSide) << "the right side is taken";
  EXPECT_LT(right[0].x(), 100);

  // This layer has no reset, so the space that the first label took still counts, and the second
  // has to go left. After that neither side is free for a third.
  layer.items = {scene::Point{.at = {100, 100}, .labels = {"second"}}};
  ASSERT_TRUE(labels.Paint(layer, {}));
  EXPECT_TRUE(labels.LayoutLabels({100, 100}, {"third"}, scene.labelFont, box, leftSide).empty()) << "both taken";
  EXPECT_TRUE(labels.LayoutLabels({100, 100}, {}, scene.labelFont, box, leftSide).empty()) << "no lines";
}

// A point at the right edge of a small map, as the outer edge of a road's section on the stake page at 480 pixels,
// keeps its label on the map by putting it on the left; one that fits on neither side stays on the right.
TEST(LabelLayout, TurnsALabelThatWouldRunOffTheMapToTheLeft) {
  for (const bool smart : {true, false}) {
    MapScene scene;
    scene.smartLabels = smart;
    const QStringList lines{"#1 Offset:13.500 usft", "Elevation:605.528 usft"};
    const int width = QFontMetrics(scene.labelFont).horizontalAdvance(lines[1]);
    // Room for the label on one side of a point, not on both.
    const int mapWidth = 2 * width + 60;
    // For a label of width w the map is 2w + 60 wide. A point at x = 20 has 2w + 40 pixels to its
    // right, while one 10 pixels from the right edge has room only on its left.
    scene.mapRect = QRect(0, 0, mapWidth, 100);
    QImage image(mapWidth, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    ScenePainter labels(painter, scene);
    QRegion box;
    // Starts as true, so that the false expected below must have been written by LayoutLabels.
    bool leftSide = true;
    EXPECT_FALSE(labels.LayoutLabels({20, 50}, lines, scene.labelFont, box, leftSide).empty());
    EXPECT_FALSE(leftSide) << "room on the right, smart " << smart;

    const QPoint edge(mapWidth - 10, 50);
    ASSERT_FALSE(labels.LayoutLabels(edge, lines, scene.labelFont, box, leftSide).empty());
    EXPECT_TRUE(leftSide) << "smart " << smart;
    EXPECT_TRUE(scene.mapRect.contains(box.boundingRect())) << "smart " << smart;
    EXPECT_LE(box.boundingRect().right(), edge.x());

    // Three times the text is about 3w, wider than the map once w is above 60; the assertion
    // checks this before the case is tried. The label must still be placed, even though it runs
    // off the map.
    const QStringList wide{lines[1].repeated(3)};
    ASSERT_GT(QFontMetrics(scene.labelFont).horizontalAdvance(wide[0]), mapWidth);
    EXPECT_FALSE(labels.LayoutLabels({mapWidth / 2, 50}, wide, scene.labelFont, box, leftSide).empty());
    EXPECT_FALSE(leftSide) << "fits on neither side: the right, as before, smart " << smart;
  }
}

TEST(PreviewLines, CarryAnArrowHeadOnlyWhenLongEnough) {
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  SceneLayer layer;
  // The view keeps lengths, so this line is 20 pixels long, just the length of a head, and gets a
  // stroke alone. The next is 50 pixels and adds two items to the same layer, its stroke and then
  // the head.
  AddPreviewLineItems(layer, view, {10, 50}, {30, 50}, map_colours::kRed, 2, true);
  EXPECT_EQ(layer.items.size(), 1U) << "20 pixels";
  AddPreviewLineItems(layer, view, {10, 50}, {60, 50}, map_colours::kRed, 2, true);
  ASSERT_EQ(layer.items.size(), 3U);
  const auto& head = std::get<scene::Fill>(layer.items.back());
  // The tip is at the line's end, and the base lies 20 pixels back with 4 pixels to each side.
  EXPECT_EQ(head.polygon, QPolygon(QList<QPoint>{{60, 50}, {40, 54}, {40, 46}}));
}

// The line's point lies 5000 units west of the view, yet the stroke runs only from 10 pixels
// before the left edge to 10 beyond the right, at y 50. Far-off coordinates thus stay out of the
// scene.
TEST(InfiniteLines, CrossTheWholeViewFromFarAway) {
  const CViewTransform view = ViewOf({0, 100, 100, 0}, {100, 100});
  PreviewItems previews;
  previews.infiniteLines.push_back(
      std::make_shared<CPreviewInfiniteLine>(CLocation(-5000, 50), 0.0, false, map_colours::kBlue, 1));
  const SceneLayer layer = SceneBuilder(view, {0, 0, 100, 100}, {}, {}).BuildPreview(previews, true);
  const auto& stroke = std::get<scene::Stroke>(layer.items.front());
  EXPECT_EQ(stroke.points.front(), QPoint(-10, 50));
  EXPECT_EQ(stroke.points.back(), QPoint(110, 50));
}

TEST(ProfilePreviews, MarkTheCurrentGradeOrTheEndOfTheLastAndNothingWithoutOne) {
  // Stations 0 to 200 across 200 pixels, elevations 0 to 20 up 100.
  const CViewTransform view = ViewOf({0, 200, 20, 0}, {200, 100});
  auto alignment = std::make_unique<CPolyRecord>(PolyKind::Alignment);
  // The horizontal line comes first, then two grades, rising from 10 to 12 and falling to 11. Each
  // unit of elevation takes 5 pixels, so elevation 12 lies at pixel y 40.
  alignment->AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 200}));
  alignment->AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 10}, CLocation{100, 0, 12}));
  alignment->AppendAlignmentSegment(
      std::make_unique<CVerticalLineSegment>(CLocation{100, 0, 12}, CLocation{200, 0, 11}));
  // The reference is taken before the pointer is moved into the preview set. The record itself
  // stays where it is and lives as long as previews, so the highlight can still be changed through
  // it.
  CPolyRecord& line = *alignment;
  PreviewItems previews;
  previews.sets.push_back(std::make_shared<CPreviewSet>(std::move(alignment), map_colours::kRed, 2));
  // Sets the current grade on the shared record and builds the layer afresh. The icon centres and
  // blue lines are returned by value, so they outlast the layer.
  const auto marks = [&](int current) {
    line.SetHighlightedSegment(current);
    const SceneLayer layer = SceneBuilder(view, {0, 0, 200, 100}, {}, {}).BuildProfilePreview(previews, true);
    std::vector<QPoint> at;
    for (const scene::Item& item : layer.items) {
      if (const auto* icon = std::get_if<scene::Icon>(&item); icon && icon->icon == kSelectedPointIcon) {
        at.push_back(icon->centre);
      }
    }
    return std::pair(at, LinesIn(layer, map_colours::kBlue));
  };
  // Where the grades lie in the profile, as the line holds them.
  const auto profileAt = [&](int index, bool end) {
    const CSegment& grade = *line.GetVerticalSegment(index);
    return end ? view.WorldToDevice(grade.GetEndStation(), grade.GetEndLocation().z)
               : view.WorldToDevice(grade.GetStartStation(), grade.GetStartLocation().z);
  };
  const auto [none, noBlue] = marks(-1);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noBlue.empty());
  const auto [second, secondBlue] = marks(1);
  EXPECT_THAT(second, testing::ElementsAre(profileAt(1, false))) << "the start of the current grade";
  const QPoint from = profileAt(1, false);
  const QPoint to = profileAt(1, true);
  // Stations grow to the right, so the start of the grade is its left end, which matches the order
  // that LinesIn gives.
  EXPECT_THAT(secondBlue, testing::ElementsAre(std::array{from.x(), from.y(), to.x(), to.y()}));
  // The grades have indexes 0 and 1, so 5 is past the last. The icon then moves to the end of
  // grade 1, and no grade is drawn in blue.
  const auto [beyond, beyondBlue] = marks(5);
  EXPECT_THAT(beyond, testing::ElementsAre(profileAt(1, true))) << "past the last: its end";
  EXPECT_TRUE(beyondBlue.empty());
}

}  // namespace
}  // namespace corvane
