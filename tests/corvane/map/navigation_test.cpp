/*
 * Checks which part of the world the map shows when it opens, and how zooming, centring and
 * dragging change it. The starting view depends on the job's points, a fixed default view, a
 * pending centre point or the view remembered from an earlier map, so these are set up before the
 * map is shown. Afterwards the tests compare the view's window, in metres, with values worked out
 * by hand. Drags are sent as separate press, move and release events, because the distance dragged
 * and the armed tool decide what they mean.
 */
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "map_fixture.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using test_map::Show;

using MapNavigation = test_map::MapTest;

// Compares the four edges one by one, so a failure names the edge that is off. Windows in braces
// are written west, east, north, south.
void ExpectWindow(const CMapCtrl& map, const WorldWindow& expected, double tolerance = 1e-6) {
  const WorldWindow& window = map.GetView().GetWindow();
  EXPECT_NEAR(window.west, expected.west, tolerance);
  EXPECT_NEAR(window.east, expected.east, tolerance);
  EXPECT_NEAR(window.north, expected.north, tolerance);
  EXPECT_NEAR(window.south, expected.south, tolerance);
}

TEST_F(MapNavigation, ShowsTheOriginOfAnEmptyJob) {
  CMapCtrl map;
  Show(map);
  // With no points the window is 2.5 m wide about the origin, the same size as the one for a
  // single point below.
  ExpectWindow(map, {-1.25, 1.25, 1.25, -1.25});
  EXPECT_TRUE(map.IsDefaultView());
}

TEST_F(MapNavigation, ShowsASinglePointWithAMarginAndTheLongAxisOfTheData) {
  m_job.AddPoint("1", {5000, 2000, 10});
  CMapCtrl map;
  Show(map);
  ExpectWindow(map, {4998.75, 5001.25, 2001.25, 1998.75});

  m_job.AddPoint("2", {5100, 2000, 10});
  // The new point does not count until the view is reset. The data is now 100 m long from west to
  // east, and an eighth of that, 12.5 m, is added at each end.
  map.ResetView();
  EXPECT_NEAR(map.GetView().GetMinEast(), 5000 - 12.5, 1e-6) << "the long axis fits, with an eighth on each side";
  EXPECT_NEAR(map.GetView().GetMaxEast(), 5100 + 12.5, 1e-6);
  EXPECT_GT(map.GetView().GetVisibleWindow().Height(), 2.5) << "the short axis shows more";
}

TEST_F(MapNavigation, FixedDefaultViewWinsOverTheData) {
  m_job.AddPoint("1", {5000, 2000, 10});
  // The view state is reached through a function and not through a map, so it can be set before
  // the map exists.
  GetMapViewState().hasFixedDefaultView = true;
  GetMapViewState().fixedDefaultView = {0, 100, 100, 0};
  CMapCtrl map;
  Show(map);
  ExpectWindow(map, {0, 100, 100, 0});
}

TEST_F(MapNavigation, ZoomsByFixedFactorsThatAreNotInverse) {
  CMapCtrl map;
  Show(map);
  map.ZoomToExtents({0, 100, 100, 0});
  map.ZoomIn();
  // Zooming in keeps the centre and three quarters of the width: 100 becomes 75, from 12.5 to
  // 87.5.
  ExpectWindow(map, {12.5, 87.5, 87.5, 12.5});
  map.ZoomOut();
  // Zooming out multiplies by 1.25, so 75 becomes 93.75 and not the 100 it started from.
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 93.75, 1e-9);
  EXPECT_FALSE(map.IsDefaultView());

  map.ZoomToExtents({0, 100, 100, 0});
  map.Zoom(5);
  // The factor 5 is cut to 1.99, and the width shrinks to 2 - 1.99, a hundredth of 100 m. Zooming
  // in fits the same rule, with 2 - 1.25 = 0.75.
  EXPECT_NEAR(map.GetView().GetWindow().Width(), 1.0, 1e-9) << "held at 1.99";
  // Three quarters of 0.06 would be 0.045, but the width stops at the smallest extent.
  map.ZoomToExtents({0, 0.06, 0.06, 0});
  map.ZoomIn();
  EXPECT_NEAR(map.GetView().GetWindow().Width(), CViewTransform::kSmallestExtent, 1e-12);
}

TEST_F(MapNavigation, CentresOnAPointAndNarrowsACrowdedView) {
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      m_job.AddPoint(QString::number(row * 10 + column + 1), {1000.0 + column, 1000.0 + row, 0});
    }
  }
  CMapCtrl map;
  Show(map);
  // Names count up from 1 along each row, so "45" is row 4, column 4, at (1004, 1004).
  map.CentreOnPoint(&m_job.Point("45"));
  const WorldWindow& window = map.GetView().GetWindow();
  EXPECT_NEAR((window.west + window.east) / 2, 1004, 1e-9);
  EXPECT_NEAR((window.north + window.south) / 2, 1004, 1e-9);
  const int inside = m_job.GetRecordDatabase().CountRecordsInRect(RecordKind::Point, window.west, window.north,
                                                                  window.east, window.south, false);
  // The grid has a point every metre, so the window must have narrowed to hold fewer than eight.
  // The point in the centre keeps the count at one or more.
  EXPECT_LT(inside, 8);
  EXPECT_GE(inside, 1);
}

TEST_F(MapNavigation, OpensAtThePendingPointOrElseTheRememberedView) {
  m_job.AddPoint("1", {5000, 2000, 10});
  m_job.AddPoint("2", {6000, 3000, 10});
  {
    CMapCtrl first;
    Show(first);
    first.ZoomToExtents({100, 200, 200, 100});
    // The window is destroyed before the second map is shown, which then opens on the view this
    // one leaves behind.
    first.DestroyWindow();
  }
  CMapCtrl second;
  Show(second);
  ExpectWindow(second, {100, 200, 200, 100});

  CMapCtrl third;
  // Set before the map is shown, the pending point beats the remembered view and gives a window of
  // one metre to each side of (6000, 3000).
  third.SetPendingCentrePoint(&m_job.Point("2"));
  Show(third);
  ExpectWindow(third, {5999, 6001, 3001, 2999});
}

TEST_F(MapNavigation, PansByDraggingAndKeepsTheDefaultView) {
  m_job.AddPoint("1", {0, 0, 0});
  CMapCtrl map;
  Show(map);
  ASSERT_TRUE(map.IsDefaultView());
  // A copy, so the pan below cannot alter the values it is compared with.
  const WorldWindow before = map.GetView().GetWindow();
  QTest::mousePress(&map, Qt::LeftButton, {}, {100, 100});
  // The detour 20 pixels down leaves no trace, since the release is level with the press and only
  // the net movement counts.
  QTest::mouseMove(&map, {150, 120});
  QTest::mouseMove(&map, {200, 100});
  QTest::mouseRelease(&map, Qt::LeftButton, {}, {200, 100});
  const double metresPerPixel = before.Width() / 400;
  // The ground follows the pointer, so dragging right moves the west edge further west. The window
  // is 2.5 m over 400 pixels, or 0.00625 m each, so 100 pixels make 0.625 m.
  EXPECT_NEAR(map.GetView().GetMinEast(), before.west - 100 * metresPerPixel, 1e-9);
  EXPECT_NEAR(map.GetView().GetMaxNorth(), before.north, 1e-9);
  EXPECT_TRUE(map.IsDefaultView());

  QTest::mousePress(&map, Qt::LeftButton, {}, {100, 100});
  QTest::mouseMove(&map, {103, 97});
  QTest::mouseRelease(&map, Qt::LeftButton, {}, {103, 97});
  EXPECT_NEAR(map.GetView().GetMinEast(), before.west - 100 * metresPerPixel, 1e-9) << "three pixels make a tap";
}

TEST_F(MapNavigation, ZoomsToADraggedBox) {
  CMapCtrl map;
  Show(map, {400, 400}, /*withTools=*/true);
  const QRect area = map.GetMapRect();
  map.ZoomToExtents({0, 100, 100, 0});
  test::Surveyor::Settle();
  // The button that arms the zoom window is found by its place among the push buttons, so adding
  // or reordering buttons breaks this index.
  QTest::mouseClick(map.findChildren<QPushButton*>()[3], Qt::LeftButton);
  const QPoint from = area.topLeft() + QPoint(10, 10);
  QTest::mousePress(&map, Qt::LeftButton, {}, from);
  QTest::mouseMove(&map, from + QPoint(20, 10));
  QTest::mouseMove(&map, from + QPoint(40, 20));
  QTest::mouseRelease(&map, Qt::LeftButton, {}, from + QPoint(40, 20));
  // A drag that only panned would leave the width at 100 or so, which makes 40 enough to tell the
  // two apart.
  EXPECT_LT(map.GetView().GetWindow().Width(), 40) << "zoomed in to the box";
  EXPECT_FALSE(map.IsDefaultView());
}

TEST_F(MapNavigation, ANewSizeOfTheMapLeavesTheZoomWindowArmed) {
  CMapCtrl map;
  Show(map, {400, 400}, /*withTools=*/true);
  map.ZoomToExtents({0, 100, 100, 0});
  test::Surveyor::Settle();
  QTest::mouseClick(map.findChildren<QPushButton*>()[3], Qt::LeftButton);
  map.resize(500, 400);
  test::Surveyor::Settle();
  // The map's rectangle is asked for again, as the one before the resize may no longer apply.
  const QPoint from = map.GetMapRect().topLeft() + QPoint(10, 10);
  QTest::mousePress(&map, Qt::LeftButton, {}, from);
  QTest::mouseMove(&map, from + QPoint(20, 10));
  QTest::mouseMove(&map, from + QPoint(40, 20));
  QTest::mouseRelease(&map, Qt::LeftButton, {}, from + QPoint(40, 20));
  EXPECT_LT(map.GetView().GetWindow().Width(), 40) << "zoomed in to the box, not panned";
}

}  // namespace
}  // namespace corvane
