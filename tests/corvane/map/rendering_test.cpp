/*
 * Tests that what a map draws is found in its picture at the pixels where its view places it.
 * Typically a test fills a job, shows a map, zooms, waits until it is drawn, and looks for ink or
 * a colour in small boxes. Records are drawn on a thread of their own that a paint starts, so the
 * tests of stopped, finished and outdated drawings ask for a redraw and repaint at once to catch
 * that thread at work. They hold that no change made meanwhile is lost. The rest cover colours,
 * curves at a large scale, symbols and anchored texts.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <numbers>
#include <thread>

#include <QPointer>

#include "corvane/controls/small_controls.h"
#include "corvane/core/job_context.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/map/map_scene.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "map_fixture.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

using test_map::HasInk;
using test_map::PictureOf;
using test_map::Show;

using MapRendering = test_map::MapTest;

TEST_F(MapRendering, DrawsPointsAndLabelsWhereTheViewPutsThemIntoTheLowerRightCorner) {
  m_job.AddPoint("1", {1000, 1000, 10}, "corner");
  m_job.AddPoint("2", {1100, 1000, 10}, "fence");
  m_job.AddPoint("3", {1100, 1060, 10});
  // A right turn from (1020, 1030) about (1050, 1030) is the upper half of a circle of radius 30,
  // so the angles checked below, 30, 90 and 150 degrees, are on it; 90 gives (1050, 1060).
  auto arc = std::make_unique<CPolyRecord>(PolyKind::Alignment);
  arc->AppendSegment(
      std::make_unique<CArcSegment>(CLocation(1020, 1030), CLocation(1050, 1030), CLocation(1080, 1030), Turn::Right));
  ASSERT_NE(m_job.GetRecordDatabase().AddRecord(std::move(arc)), nullptr);
  CMapCtrl map;
  Show(map, {1280, 800});
  // The order is west, east, north, south, so this is 990 to 1110 east and 990 to 1070 north.
  map.ZoomToExtents({990, 1110, 1070, 990});
  test_map::WaitUntilDrawn(map);
  const QImage picture = PictureOf(map, "map_points");

  const QPoint lowerRight = map.GetView().WorldToDevice(1100, 1000);
  // Ink at this point says something about the far part of a 1280 by 800 map only if the point
  // lies there.
  ASSERT_GT(lowerRight.x(), 1000);
  ASSERT_GT(lowerRight.y(), 600);
  for (const QPoint at :
       {map.GetView().WorldToDevice(1000, 1000), lowerRight, map.GetView().WorldToDevice(1100, 1060)}) {
    EXPECT_TRUE(HasInk(picture, QRect(at - QPoint(1, 1), QSize(3, 3)))) << at.x() << "," << at.y();
    // The label may go to either side, so both are tried. The boxes keep at least 8 pixels from
    // the point, clear of its own mark.
    EXPECT_TRUE(HasInk(picture, QRect(at + QPoint(8, -10), QSize(60, 20))) ||
                HasInk(picture, QRect(at - QPoint(70, 10), QSize(60, 20))))
        << "a label beside " << at.x() << "," << at.y();
  }
  // The box begins on the chord between the arc's ends, so it would catch a chord as well as a
  // mark at the centre.
  EXPECT_FALSE(HasInk(picture, QRect(map.GetView().WorldToDevice(1050, 1030), QSize(40, 40)))) << "the arc's centre";
  for (const double degrees : {30.0, 90.0, 150.0}) {
    const double angle = degrees * std::numbers::pi / 180;
    const QPoint onArc = map.GetView().WorldToDevice(1050 + 30 * std::cos(angle), 1030 + 30 * std::sin(angle));
    EXPECT_TRUE(HasInk(picture, QRect(onArc - QPoint(2, 2), QSize(5, 5)))) << "on the arc at " << degrees;
  }
}

TEST_F(MapRendering, PalesTheJobBehindPreviewObjects) {
  CPointRecord& point = m_job.AddPoint("1", {0, 0, 0});
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({-10, 10, 10, -10});
  test_map::WaitUntilDrawn(map);
  const QPoint at = map.GetView().WorldToDevice(0, 0);
  // The point alone, before there is a preview, to compare the same pixel with later. The line
  // goes 5 units north of it and so does not touch that pixel.
  const QRgb plain = map.grab().toImage().pixel(at);

  map.AddPreviewLine(std::make_unique<CLineSegment>(CLocation(-5, 5), CLocation(5, 5)), MakeColor(255, 0, 0), 2);
  map.RedrawAll();
  test_map::WaitUntilDrawn(map);
  const QImage picture = PictureOf(map, "map_preview_line");
  EXPECT_GT(qGray(picture.pixel(at)), qGray(plain)) << "paler";
  const QPoint line = map.GetView().WorldToDevice(0, 5);
  EXPECT_EQ(QColor(picture.pixel(line)), QColor(255, 0, 0));
  std::ignore = point;
}

TEST_F(MapRendering, TheStorageThatRedrawsOfALargeJobKeepIsGivenBackWhenTheLastMapCloses) {
  for (int number = 1; number <= 6000; ++number) {
    m_job.AddPoint(QString::number(number), {1.0 * (number % 100), 1.0 * (number / 100), 0});
  }
  {
    CMapCtrl map;
    Show(map);
    map.ZoomToExtents({-1, 61, 100, -1});
    test_map::WaitUntilDrawn(map);
    {
      // Closing this map while the first stays open must not give the storage back.
      CMapCtrl second;
      Show(second);
      test_map::WaitUntilDrawn(second);
    }
    map.RedrawAll();
    test_map::WaitUntilDrawn(map);
    // The capacity is read rather than a size, because a vector that is emptied keeps its memory.
    EXPECT_GE(SceneLayer::Recycled().items.capacity(), 6000U) << "kept while a map is open";
    map.RedrawAll();
    test_map::WaitUntilDrawn(map);
  }
  EXPECT_EQ(SceneLayer::Recycled().items.capacity(), 0U);
}

TEST_F(MapRendering, KeepsALayerDirtyWhenItsRenderWasCancelled) {
  for (int number = 1; number <= 5000; ++number) {
    m_job.AddPoint(QString::number(number), {1.0 * (number % 200), 1.0 * (number / 200), 0});
  }
  CMapCtrl map;
  Show(map);
  // A render may end between the question and the stop, and then nothing is cancelled; so try again, a few times.
  constexpr int kTries = 20;
  bool keptDirty = false;
  for (int attempt = 0; attempt < kTries && !keptDirty; ++attempt) {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      // RedrawAll puts the drawn layers out of date, and repaint paints at once, without the event
      // loop, which starts the render. Both are repeated until a render is caught running.
      map.RedrawAll();
      map.repaint();
      return map.IsRendering();
    }));
    map.StopRender();
    EXPECT_FALSE(map.IsRendering());
    // A stopped render must not count as done. If it ended before the stop, the map is up to date
    // and another try follows.
    keptDirty = !map.IsUpToDate();
  }
  EXPECT_TRUE(keptDirty) << "the records are still to be drawn";
  test_map::WaitUntilDrawn(map);
  // Point 4999 lies here, as 4999 % 200 is 199 and 4999 / 200 is 24. It is the last but one added,
  // so the new drawing took in the late records too.
  EXPECT_TRUE(HasInk(map.grab().toImage(), QRect(map.GetView().WorldToDevice(199, 24) - QPoint(1, 1), QSize(3, 3))));
}

TEST_F(MapRendering, ADrawingThatTakesLongShowsTheBusyIndicatorUntilItEnds) {
  {
    const CSurveyFileDelayWriteHelper oneWrite(m_job);
    for (int number = 1; number <= 40000; ++number) {
      m_job.AddPoint(QString::number(number), {1.0 * (number % 200), 1.0 * (number / 200), 0});
    }
  }
  // On the heap, so that the test can delete the map and then look at what became of the
  // indicator.
  auto map = std::make_unique<CMapCtrl>();
  Show(*map);
  test_map::WaitUntilDrawn(*map);
  EXPECT_FALSE(map->ShowsBusy());
  const test::FastClock fast(200);  // the progress tick comes long before the drawing ends
  bool seen = false;
  for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
    map->RedrawAll();
    map->repaint();
    while (map->IsRendering() && !map->ShowsBusy()) QTest::qWait(1);
    // The wait above ends either way, so this tells an indicator that came up from a drawing that
    // ended before it.
    seen = map->ShowsBusy();
    if (seen) test_map::PictureOf(*map, "map_busy");
  }
  ASSERT_TRUE(seen);
  // On the map at its top right, and not a window of its own.
  const auto children = map->findChildren<QWidget*>();
  const auto indicator = std::ranges::find_if(
      children, [](const QWidget* child) { return dynamic_cast<const CSmallBusyIndicator*>(child) != nullptr; });
  ASSERT_NE(indicator, children.end());
  // A QPointer turns null when its widget is deleted, which makes the check after the reset
  // possible.
  const QPointer<QWidget> busy = *indicator;
  EXPECT_TRUE(map->rect().contains(busy->geometry()));
  EXPECT_GT(busy->geometry().left(), map->width() / 2);
  EXPECT_LT(busy->geometry().top(), map->height() / 2);
  test_map::WaitUntilDrawn(*map);
  EXPECT_FALSE(map->ShowsBusy()) << "gone once the drawing has ended";
  map->RedrawAll();
  map->repaint();
  // The stop comes without a turn of the event loop, so the stop itself must leave no indicator,
  // with no message of the end to help.
  map->StopRender();
  EXPECT_FALSE(map->ShowsBusy()) << "and when it is stopped";
  map.reset();
  EXPECT_TRUE(busy.isNull()) << "and deleted with the map";
}

// The map learns that a drawing has ended from a message that the drawing's thread posts; a paint or a change that
// comes first must not start the whole drawing again nor have its change taken for drawn.
TEST_F(MapRendering, ADrawingThatHasEndedIsTakenByWhatComesBeforeItsEndIsTold) {
  // The points fill 0 to 199 east and 0 to 10 north, so the lines at 40 and 60 and the point at 80
  // are clear of them.
  for (int number = 1; number <= 2000; ++number) {
    m_job.AddPoint(QString::number(number), {1.0 * (number % 200), 1.0 * (number / 200), 0});
  }
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({-10, 210, 110, -110});
  test_map::WaitUntilDrawn(map);
  // Draws the records again and waits for the drawing's thread to end, with the message of its end left unread.
  const auto drawWithoutTellingTheEnd = [&] {
    map.RedrawRecordsAndPreview();
    map.repaint();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (map.IsRendering() && std::chrono::steady_clock::now() < limit) {
      // A plain sleep keeps the event loop still; QTest::qWait would deliver the posted message
      // and undo the case.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(map.IsRendering());
  };

  drawWithoutTellingTheEnd();
  // With the message still queued, this paint has to find out for itself that the thread is done.
  map.repaint();
  EXPECT_TRUE(map.IsUpToDate()) << "a paint takes what was drawn and starts nothing";

  // As a guidance screen does with each new position: the line drawn with the records moves before their end is told.
  const auto previewAt = [&](double north) {
    map.ClearPreviewItems();
    map.AddPreviewLine(std::make_unique<CLineSegment>(CLocation(0, north), CLocation(200, north)), MakeColor(255, 0, 0),
                       3);
  };
  constexpr double kFirstNorth = 40;
  constexpr double kMovedNorth = 60;
  previewAt(kFirstNorth);
  // This drawing holds the line at 40. The line then moves to 60 before the drawing is taken up,
  // so taking it must not mark the preview layer as up to date.
  drawWithoutTellingTheEnd();
  previewAt(kMovedNorth);
  map.RedrawPreviewLayer();
  test_map::WaitUntilDrawn(map);
  EXPECT_EQ(QColor(map.grab().toImage().pixel(map.GetView().WorldToDevice(100, kMovedNorth))), QColor(255, 0, 0))
      << "the preview moved meanwhile is drawn where it went";

  drawWithoutTellingTheEnd();
  constexpr CLocation kStoredMeanwhile{100, 80, 0};
  // The drawing that has just ended knows nothing of this point, so the message that arrives later
  // must not clear the redraw asked for next.
  m_job.AddPoint("NEW", kStoredMeanwhile);
  map.RedrawAll();  // as the screens do when the job changes
  test_map::WaitUntilDrawn(map);
  const QPoint stored = map.GetView().WorldToDevice(kStoredMeanwhile.x, kStoredMeanwhile.y);
  EXPECT_TRUE(HasInk(map.grab().toImage(), QRect(stored - QPoint(2, 2), QSize(5, 5))))
      << "a point stored meanwhile is drawn";
}

TEST_F(MapRendering, DrawsPreviewsThatChangedWhileARenderRanOnceItEnds) {
  for (int number = 1; number <= 2000; ++number) {
    m_job.AddPoint(QString::number(number), {1.0 * (number % 200), 1.0 * (number / 200), 0});
  }
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({-10, 210, 110, -110});
  test_map::WaitUntilDrawn(map);
  const QColor red(255, 0, 0);
  // As a guidance screen does with each new position: the previews change while the records are still being drawn.
  constexpr int kTries = 20;
  int changedWhileRendering = 0;
  for (int attempt = 0; attempt < kTries && changedWhileRendering == 0; ++attempt) {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      map.RedrawAll();
      map.repaint();
      return map.IsRendering();
    }));
    // Each try has its own height, 40, 42, 44 and so on, so a line left from an earlier try cannot
    // pass for this one.
    const double north = 40.0 + 2 * attempt;
    map.ClearPreviewItems();
    map.AddPreviewLine(std::make_unique<CLineSegment>(CLocation(0, north), CLocation(200, north)), MakeColor(255, 0, 0),
                       3);
    // Still rendering after the change means that the change fell inside the render. A try where
    // the render had ended has its picture checked but does not count.
    if (map.IsRendering()) ++changedWhileRendering;
    map.RedrawPreviewLayer();
    test_map::WaitUntilDrawn(map);
    EXPECT_EQ(QColor(map.grab().toImage().pixel(map.GetView().WorldToDevice(100, north))), red)
        << "the line of try " << attempt;
  }
  EXPECT_GT(changedWhileRendering, 0);
}

// Held for a change of view, as a routine's small plan is: each new position's previews are drawn, while the job is
// drawn again only for another view.
TEST_F(MapRendering, HeldForAChangeOfViewDrawsThePreviewsAtOnceAndTheJobForTheNextView) {
  m_job.AddPoint("1", {0, 0, 0});
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({-10, 10, 10, -10});
  const QColor red(255, 0, 0);
  const auto lineAt = [&](double north) {
    map.ClearPreviewAndRedraw(true);
    map.AddPreviewLine(std::make_unique<CLineSegment>(CLocation(-5, north), CLocation(5, north)), MakeColor(255, 0, 0),
                       2);
  };
  lineAt(5);
  map.SetRenderOnViewChange();
  test_map::WaitUntilDrawn(map);
  EXPECT_TRUE(map.HoldsJobLayers());
  const auto isRed = [&](double east, double north) {
    return QColor(map.grab().toImage().pixel(map.GetView().WorldToDevice(east, north))) == red;
  };
  EXPECT_TRUE(isRed(0, 5));

  // A point the job gained is left for the next view; the line moves at once.
  m_job.AddPoint("2", {5, -5, 0});
  lineAt(-2);
  test_map::WaitUntilDrawn(map);
  EXPECT_TRUE(isRed(0, -2));
  // The old line must go although the job under it is not drawn again, so the previews cannot be
  // painted into the job's kept picture.
  EXPECT_FALSE(isRed(0, 5));
  const auto inkAt = [&](double east, double north) {
    return HasInk(map.grab().toImage(), QRect(map.GetView().WorldToDevice(east, north) - QPoint(1, 1), QSize(3, 3)));
  };
  EXPECT_TRUE(inkAt(0, 0));
  EXPECT_FALSE(inkAt(5, -5));

  // One unit more on each side is enough to be another view, so point 2 now appears; the hold
  // itself remains.
  map.ZoomToExtents({-11, 11, 11, -11});
  test_map::WaitUntilDrawn(map);
  EXPECT_TRUE(inkAt(5, -5));
  EXPECT_TRUE(isRed(0, -2));
  EXPECT_TRUE(map.HoldsJobLayers());
  map.ClearRenderOnViewChange();
}

TEST_F(MapRendering, DrawsPolylinesInTheirOwnColourAndTheSelectionOnTop) {
  CPointRecord& a = m_job.AddPoint("1", {0, 0, 0});
  CPointRecord& b = m_job.AddPoint("2", {100, 0, 0});
  auto line = std::make_unique<CPolyRecord>(PolyKind::Polyline);
  line->AppendPoint(a);
  line->AppendPoint(b);
  line->SetColour(MakeColor(0, 160, 0));
  CPolyRecord* filed = m_job.GetRecordDatabase().AddRecord(std::move(line));
  ASSERT_NE(filed, nullptr);
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({-10, 110, 60, -60});
  test_map::WaitUntilDrawn(map);
  // Halfway, 50 units from either point, the pixel can only have the line's own colour.
  const QPoint middle = map.GetView().WorldToDevice(50, 0);
  EXPECT_EQ(QColor(map.grab().toImage().pixel(middle)), QColor(0, 160, 0));

  map.GetSelection().SetSelected(*filed, true);
  // The update call only asks for a paint, which Settle lets through. No redraw of the job is
  // asked for, so the selection has to be put on top at the paint.
  map.update();
  test::Surveyor::Settle();
  EXPECT_EQ(QColor(PictureOf(map, "map_selected_line").pixel(middle)), QColor(0, 0, 255));
}

/// The world window that a square map of `pixels` shows at 1:`scale` on a screen of 96 dots an inch.
WorldWindow WindowAtScale(double east, double north, double scale, int pixels) {
  constexpr double kMetresPerDot = 0.0254 / 96;
  // For 400 pixels at 1:50 the map is 0.1058 m wide on the screen and shows 5.29 m, so half is
  // 2.65 m.
  const double half = pixels * kMetresPerDot * scale / 2;
  return {east - half, east + half, north + half, north - half};
}

TEST_F(MapRendering, DrawsLongArcsAndSpiralsAtOneToFiftyWhereverTheViewLies) {
  // A quarter circle of R 1000 about the origin, and an entry clothoid of 400 m into R 500 from (3000, 0) running east.
  constexpr double kRadius = 1000;
  constexpr double kSpiralLength = 400;
  constexpr double kSpiralRadius = 500;
  const CLocation spiralStart(3000, 0);
  std::vector<std::unique_ptr<CSegment>> curves;
  curves.push_back(
      std::make_unique<CArcSegment>(CLocation(kRadius, 0), CLocation(0, 0), CLocation(0, kRadius), Turn::Left));
  curves.push_back(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, spiralStart, 0.0, kSpiralLength,
                                                      kSpiralRadius, SpiralSense::Entry, Turn::Left));
  for (auto& curve : curves) {
    auto alignment = std::make_unique<CPolyRecord>(PolyKind::Alignment);
    alignment->AppendSegment(std::move(curve));
    ASSERT_NE(m_job.GetRecordDatabase().AddRecord(std::move(alignment)), nullptr);
  }
  const auto onArc = [&](double station) {
    // The angle in radians is the station over the radius: station 785 gives 0.785, near 45
    // degrees, and the point (707.4, 706.8).
    return CLocation(kRadius * std::cos(station / kRadius), kRadius * std::sin(station / kRadius));
  };
  // The clothoid's series to its second terms, good to a millimetre here (A^2 = RL).
  const auto onSpiral = [&](double station) {
    const double a2 = kSpiralRadius * kSpiralLength;
    // For station 396, x is 396 - 6.09 and y is 51.75 - 0.57, so the point is about (3389.9,
    // 51.2).
    const double x = station - std::pow(station, 5) / (40 * a2 * a2);
    const double y = std::pow(station, 3) / (6 * a2) - std::pow(station, 7) / (336 * a2 * a2 * a2);
    return CLocation(spiralStart.x + x, spiralStart.y + y);
  };
  // Stations near the ends and between the places where the map once looked at the curve.
  struct Case {
    const char* curve;
    double station;
    std::function<CLocation(double)> on;
  };
  const std::vector<Case> cases{{"arc", 12, onArc},        {"arc", 36, onArc},        {"arc", 785, onArc},
                                {"spiral", 3.5, onSpiral}, {"spiral", 203, onSpiral}, {"spiral", 396, onSpiral}};
  constexpr int kPixels = 400;
  CMapCtrl map;
  // The scale bar would put ink of its own into a picture where blank boxes are checked.
  map.SetShowScaleBar(false);
  Show(map, {kPixels, kPixels});
  for (const auto& [curve, station, on] : cases) {
    const CLocation middle = on(station);
    map.ZoomToExtents(WindowAtScale(middle.x, middle.y, 50, kPixels));
    test_map::WaitUntilDrawn(map);
    const QImage picture = PictureOf(map, QString("map_%1_at_%2").arg(curve).arg(station));
    const QPoint at = map.GetView().WorldToDevice(middle.x, middle.y);
    ASSERT_LT((at - QPoint(kPixels / 2, kPixels / 2)).manhattanLength(), 4) << "the view is centred on the curve";
    // A pixel is 13 mm here. A chord of 48 m would run 48 * 48 / (8 * 1000) = 0.29 m inside the
    // arc at its middle, about 22 pixels, so a curve drawn in coarse chords misses this box.
    EXPECT_TRUE(HasInk(picture, QRect(at - QPoint(2, 2), QSize(5, 5)))) << curve << " at station " << station;
    // A metre and a half square to the curve, the map is blank.
    const CLocation ahead = on(station + 1);
    const double along = middle.HorizontalDistanceTo(ahead);
    // Turning (dx, dy) into (-dy, dx) points to the left of the curve, and dividing by the length
    // makes it one metre. The 1.5 m are about 113 pixels, within the 200 from the middle to the
    // edge.
    const CLocation aside(middle.x - 1.5 * (ahead.y - middle.y) / along, middle.y + 1.5 * (ahead.x - middle.x) / along);
    const QPoint off = map.GetView().WorldToDevice(aside.x, aside.y);
    EXPECT_FALSE(HasInk(picture, QRect(off - QPoint(20, 20), QSize(40, 40)))) << curve << " beside the line";
  }
}

/// The map over a job whose point 1 is the occupied station, with point 2 beside it that nothing rests on.
class MapSymbols : public testing::Test {
 protected:
  MapSymbols() {
    // The map view state is shared and outlives the test, so it is reset here and again on the way
    // out.
    GetMapViewState() = {};
    m_job.AddPoint("1", {1000, 1000, 10});
    m_job.AddPoint("2", {1000, 1010, 10});
    m_job.GetCurrentSetup().Initialise();
    m_job.Occupy("1");
  }
  ~MapSymbols() override { GetMapViewState() = {}; }

  StationJob m_job;
};

TEST_F(MapSymbols, TheScaleLabelOfAVeryLongBarStaysWithinANarrowMap) {
  const ScopedJobUnits feet({.distance = DistanceUnit::InternationalFeet});
  constexpr double kMetresPerFoot = 0.3048;
  for (const int width : {110, 400}) {
    SCOPED_TRACE(width);
    CMapCtrl map;
    Show(map, {width, 200});
    // A quarter of the view is tens of millions of feet, a label as long as "22,500,000 ift".
    const double across = 4 * 30e6 * kMetresPerFoot;
    map.ZoomToExtents({1000 - across / 2, 1000 + across / 4, 1000 + across / 2, 1000 - across / 4});
    test_map::WaitUntilDrawn(map);
    const QImage picture = PictureOf(map, QString("scale_label_%1").arg(width));
    // The strip that must be blank is the three columns from edge - 4 to edge - 2. The box checked
    // after it takes in the rest of the width and must have ink, so that a label left out
    // altogether cannot pass.
    const int edge = map.GetMapRect().right();
    EXPECT_FALSE(HasInk(picture, QRect(edge - 4, picture.height() - 40, 3, 37))) << "the label runs off the right edge";
    EXPECT_TRUE(HasInk(picture, QRect(0, picture.height() - 40, edge - 3, 40))) << "the bar and its label are drawn";
  }
}

TEST_F(MapSymbols, TheOccupiedStationShowsItsSymbolWhetherLabelsAreBoxedOrNot) {
  // Unless one point has a symbol and the other none, the ink checks below would compare nothing.
  ASSERT_NE(m_job.GetPointSymbol(*m_job.GetPointDatabase().FindPointByName("1")).number, 0);
  EXPECT_EQ(m_job.GetPointSymbol(*m_job.GetPointDatabase().FindPointByName("2")).number, 0);
  CMapCtrl map;
  map.SetShowScaleBar(false);
  Show(map);
  map.ZoomToExtents({980, 1020, 1020, 980});
  // Left of each point, where no label goes and a dot does not reach.
  const auto leftOf = [&](double north) {
    const QPoint at = map.GetView().WorldToDevice(1000, north);
    // Five columns, from 8 to 4 pixels left of the point, and 12 rows about it.
    return QRect(at - QPoint(8, 6), QSize(5, 12));
  };
  for (const bool boxed : {false, true}) {
    MapDisplayOptions options = map.GetDisplayOptions();
    options.smartPointLabels = boxed;
    map.SetDisplayOptions(options);
    map.RedrawAll();
    test_map::WaitUntilDrawn(map);
    const QImage picture = PictureOf(map, boxed ? "map_symbols_boxed" : "map_symbols");
    EXPECT_TRUE(HasInk(picture, leftOf(1000))) << "the station's symbol, boxed " << boxed;
    EXPECT_FALSE(HasInk(picture, leftOf(1010))) << "a plain point's dot, boxed " << boxed;
  }
}

TEST_F(MapRendering, PlacesAnchoredTextsAgainstTheEdgesTheyName) {
  CMapCtrl map;
  map.SetShowNorthArrow(false);
  map.SetShowScaleBar(false);
  test_map::Show(map);
  // Blank before the texts are added, so the ink found here later is the text's.
  EXPECT_FALSE(HasInk(map.grab().toImage(), QRect(4, 370, 60, 26)));
  map.AddAnchorText("Rover fixed", CMapCtrlAnchorText::kRight | CMapCtrlAnchorText::kTop);
  map.AddAnchorText("Both", CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kRight | CMapCtrlAnchorText::kBottom);
  map.AddAnchorText("", CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kTop);
  map.update();
  const QImage picture = PictureOf(map, "map_anchor_texts");
  EXPECT_TRUE(HasInk(picture, QRect(300, 4, 96, 20))) << "top right";
  EXPECT_TRUE(HasInk(picture, QRect(4, 370, 60, 26))) << "the left edge wins over the right";
  EXPECT_FALSE(HasInk(picture, QRect(4, 4, 60, 20))) << "an empty text draws nothing";
}

}  // namespace
}  // namespace corvane
