/*
 * A sample road stored in the job is tapped and previewed on a map, and the tests check what the
 * map reports and how far it zooms. The host collects the map's reports in a list, which is
 * cleared before a further tap so that its last entry belongs to that tap. Where two roads lie
 * under one tap, the job's screens run the road chooser, and a scripted surveyor answers it.
 */
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/document/job_screens.h"
#include "corvane/map/map_fixture.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using MapHost = test_map::MapHost<CMapCtrl>;

/// The sample road moved to run north from 200, 100 to 200, 300, inside the map's view.
CSurveyFileRecordLnxRoad RoadInView(const QString& name) {
  CSurveyFileRecordLnxRoad road = sample::StraightRoad(name);
  // The start is held both by the alignment and by its first element, so both move together.
  road.m_HAL_StartPoint = {.north = 100, .east = 200};
  road.m_horizontalElements.front().m_StartCoordinate = {.north = 100, .east = 200};
  road.m_horizontalElements.front().m_EndCoordinate = {.north = 300, .east = 200};
  return road;
}

class RoadOnTheMap : public test_map::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // A failure here is fatal and skips the test body, which dereferences the road it finds by
    // this name.
    ASSERT_TRUE(GetJobRoads(m_job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(RoadInView("Main")), false));
  }
};

TEST_F(RoadOnTheMap, ATapOnARoadPicksItOnlyWhenTheMapPicksRoads) {
  MapHost host;
  const CRoadRecord* road = GetJobRoads(m_job).FindNamed("Main");
  host.m_map.SetPickMask(map_pick::kPoints);
  host.Tap(200, 150);
  // Reports of another kind are allowed; the empty check also guards the call to back().
  EXPECT_TRUE(host.m_told.empty() || host.m_told.back().code != CMapCtrl::PickCode::Road);

  host.m_told.clear();
  host.m_map.SetPickMask(map_pick::kRoads);
  // Three pixels beside the line, so the pick must allow some distance.
  host.Tap(host.PixelOf(200, 150) + QPoint(3, 0));
  ASSERT_FALSE(host.m_told.empty());
  EXPECT_EQ(host.m_told.back().code, CMapCtrl::PickCode::Road);
  EXPECT_EQ(host.m_told.back().record, road);

  host.m_told.clear();
  host.Tap(350, 150);
  EXPECT_TRUE(host.m_told.empty() || host.m_told.back().code != CMapCtrl::PickCode::Road) << "far from the road";
}

/// The road chooser as the frame runs it, counting its runs.
struct RoadChooserScreens : JobScreens {
  CRoadRecord* PickRoad(CSelection& roads) override {
    // Counted before the dialog opens, so a cancelled run counts too.
    ++runs;
    CSelectRoadByDescription chooser(roads);
    return chooser.DoModal() == DialogResult::Ok ? chooser.m_chosen : nullptr;
  }
  int runs = 0;
};

TEST_F(RoadOnTheMap, RoadsUnderOneTapAreToldApartOnTheRoadChooser) {
  ASSERT_TRUE(GetJobRoads(m_job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(RoadInView("Bypass")), false));
  RoadChooserScreens screens;
  m_job.SetScreens(&screens);
  test::Surveyor surveyor;
  MapHost host;
  host.m_map.SetPickMask(map_pick::kRoads);
  for (const bool choose : {false, true}) {
    // The script is set before the tap because the modal chooser runs inside it.
    surveyor.Expect(DialogId{2110}, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{1187}), QStringList({"Bypass", "Main"})) << "the last road found on top";
      if (!choose) return surveyor.Cancel();
      surveyor.Choose(ControlId{1187}, "Main");
      surveyor.Picture("choose_road");
      surveyor.Ok();
    });
    host.m_told.clear();
    host.Tap(host.PixelOf(200, 150) + QPoint(3, 0));
    const bool told = !host.m_told.empty() && host.m_told.back().code == CMapCtrl::PickCode::Road;
    EXPECT_EQ(told, choose);
    if (choose && told) EXPECT_EQ(host.m_told.back().record, GetJobRoads(m_job).FindNamed("Main"));
  }
  EXPECT_EQ(screens.runs, 2);
  // The screens are local to this test, so the job must drop its pointer before they go.
  m_job.SetScreens(nullptr);
}

TEST_F(RoadOnTheMap, APreviewRoadReachesOverItsEdgesInTheDefaultView) {
  MapHost host;
  CRoadRecord* road = GetJobRoads(m_job).FindNamed("Main");
  host.m_map.AddPreviewRoad(*road, true, MakeColor(0, 0, 0), 3);
  host.m_map.ZoomToPreviewExtents(false);
  const WorldWindow& view = host.m_map.GetViewExtents();
  // Each edge lies 4.5 m from the centre line, so the view is wider than the centre line alone would make it.
  EXPECT_LT(view.west, 200 - 4.5);
  EXPECT_GT(view.east, 200 + 4.5);
  // The centre line ends at 100 and 300 north, and the strict comparisons require room beyond both
  // ends.
  EXPECT_LT(view.south, 100);
  EXPECT_GT(view.north, 300);
}

}  // namespace
}  // namespace corvane
