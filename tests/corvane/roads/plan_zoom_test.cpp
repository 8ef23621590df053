#include "corvane/roads/ui/plan_zoom.h"

#include <cmath>

#include "corvane/map/map_fixture.h"
#include "corvane/map/ui/map_ctrl.h"

namespace corvane {
namespace {

using MapHost = test_map::MapHost<CMapCtrl>;

/// A map 400 pixels square that shows 0 to 400 both ways: a pixel a metre.
class PlanZoom : public test_map::MapTest {};

// The plan keeps its view while the rover and its foot, 10 m apart as at the last zoom, stay in sight: the point
// halfway between them counts as in sight from 10 pixels and 0.28 of half the view in from an edge, 66 m here.
// From 66 m in it keeps the view; nearer the edge it zooms to the two points.
TEST_F(PlanZoom, KeepsTheViewWhileTheMidpointStaysWithinItsMarginOfHalfTheView) {
  MapHost host;
  const WorldWindow shown = host.m_map.GetViewExtents();
  struct Case {
    double middle;
    bool keeps;
  };
  for (const Case c : {Case{80, true}, Case{67, true}, Case{60, false}}) {
    SCOPED_TRACE(c.middle);
    host.m_map.ZoomToExtents({0, 400, 400, 0});
    double last = 10;
    ZoomPlanToFoot(host.m_map, {c.middle - 5, 200}, {c.middle + 5, 200}, 0.35, last);
    const WorldWindow now = host.m_map.GetViewExtents();
    EXPECT_EQ(now.west == shown.west && now.east == shown.east, c.keeps) << now.west << " " << now.east;
  }
}

// A first zoom (no distance remembered) is not made when the view already shows the two with their margin within a
// tenth of the size: 10 m apart across a 20 m view, whose 17 m box grows by an eighth to 21.25 m.
TEST_F(PlanZoom, AFirstZoomLeavesAViewThatAlreadyShowsThePairAtAboutTheirSize) {
  MapHost host;
  host.m_map.ZoomToExtents({90, 110, 210, 190});
  double last = 0;
  ZoomPlanToFoot(host.m_map, {95, 195}, {105, 205}, 0.35, last);
  const WorldWindow now = host.m_map.GetViewExtents();
  EXPECT_DOUBLE_EQ(now.west, 90);
  EXPECT_DOUBLE_EQ(now.east, 110);
  EXPECT_DOUBLE_EQ(now.north, 210);
  EXPECT_DOUBLE_EQ(now.south, 190);
  EXPECT_DOUBLE_EQ(last, std::hypot(10, 10));

  // Half the distance wants half the view: it zooms, to the box and its eighth.
  last = 0;
  ZoomPlanToFoot(host.m_map, {97.5, 197.5}, {102.5, 202.5}, 0.35, last);
  EXPECT_NEAR(host.m_map.GetViewExtents().Width(), 8.5 * 1.25, 1e-6);
}

}  // namespace
}  // namespace corvane
