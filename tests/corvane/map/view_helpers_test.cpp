/*
 * Checks the parts of the map view that depend on remembered state: zooming on demand, following a
 * tracked position, and drawing the station setup. Windows are given as west, east, north, south.
 * The results are read from the view's extents and from the preview items that the map holds for
 * drawing.
 */
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/map_ctrl.h"
#include "map_fixture.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

using MapViewHelpers = test_map::MapTest;

TEST_F(MapViewHelpers, ZoomsOnlyWhenTheViewDoesNotShowTheWindowAlready) {
  CMapCtrl map;
  test_map::Show(map);
  // The window is a single point. One unit on each side makes it 2 wide, and an eighth of that on
  // each side 2.5, so the west edge is 100 - 1.25 = 98.75.
  map.ZoomToExtents({100, 100, 50, 50}, /*onlyIfNeeded=*/true);
  EXPECT_NEAR(map.GetViewExtents().Width(), 2.5, 1e-9) << "a point gets a unit each side and an eighth more";
  EXPECT_NEAR(map.GetViewExtents().west, 98.75, 1e-9);

  // With its unit each side this point needs 99.1 to 101.1 in east, which lies within the present
  // 98.75 to 101.25, so the view stays where it is.
  map.ZoomToExtents({100.1, 100.1, 50.1, 50.1}, true);
  EXPECT_NEAR(map.GetViewExtents().west, 98.75, 1e-9) << "the view holds it at that size already";
  map.ZoomToExtents({100.1, 100.1, 50.1, 50.1});
  EXPECT_NEAR(map.GetViewExtents().west, 100.1 - CViewTransform::kSmallestExtent / 2, 1e-9)
      << "without the flag the window is shown as it is, held to the smallest extent";
}

TEST_F(MapViewHelpers, StopsFollowingWhenTheViewLosesThePosition) {
  CMapCtrl map;
  test_map::Show(map);
  map.ZoomToExtents({0, 100, 100, 0});
  MapViewState& state = GetMapViewState();
  state.following = true;
  state.lastTrackedPosition = {50, 50};
  map.UpdateFollowCrosshair(true);
  EXPECT_EQ(map.GetPreviewItems().overlayLines.size(), 4U);
  // The position (50, 50) now lies exactly on the south edge of the window asked for.
  map.ZoomToExtents({0, 100, 100, 50});
  EXPECT_TRUE(state.following) << "on the border still counts as inside";
  map.ZoomToExtents({200, 300, 300, 200});
  EXPECT_FALSE(state.following);
  EXPECT_TRUE(map.GetPreviewItems().overlayLines.empty()) << "the crosshair goes with it";
}

TEST(MapStationSetup, DrawsTheStationAndARayWithoutABacksightPoint) {
  // Cleared because following and the last tracked position are shared by all maps and could
  // remain from an earlier test.
  GetMapViewState() = {};
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 100});
  // Occupied without naming a backsight, so there is a direction but no second point. It is drawn
  // as a line that runs on one way from the station.
  job.Occupy("1");
  CMapCtrl map;
  DrawStationSetupOnMap(map, true);
  ASSERT_EQ(map.GetPreviewItems().points.size(), 1U);
  EXPECT_EQ(map.GetPreviewItems().points[0]->m_pRecord->GetName(), "1");
  ASSERT_EQ(map.GetPreviewItems().infiniteLines.size(), 1U);
  EXPECT_FALSE(map.GetPreviewItems().infiniteLines[0]->m_bBothWays);

  job.Occupy("1", "2");
  // A fresh map, so the items drawn for the first setup are not counted with these.
  CMapCtrl withBacksight;
  DrawStationSetupOnMap(withBacksight, true);
  EXPECT_EQ(withBacksight.GetPreviewItems().points.size(), 2U);
  EXPECT_EQ(withBacksight.GetPreviewItems().lines.size(), 1U);
  EXPECT_TRUE(withBacksight.GetPreviewItems().infiniteLines.empty());
}

}  // namespace
}  // namespace corvane
