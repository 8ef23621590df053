#include "corvane/roads/ui/road_offset_gps.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kPickRoadPage{2111};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kTemplate{1402};
constexpr ControlId kStore{478};

/// The sample road moved so that the rover stands 2 m right of its centreline at station 50.
class GnssRoadStationOffset : public GnssStaking {
 protected:
  GnssRoadStationOffset() {
    const CLocation here = RoverGrid();
    CSurveyFileRecordLnxRoad road = sample::StraightRoad("Main");
    const double east = here.x - 2 - road.m_HAL_StartPoint.east;
    const double north = here.y - 50 - road.m_HAL_StartPoint.north;
    const auto move = [&](LnxCoordinate& at) {
      if (!IsSet(at.north)) return;
      at.north += north;
      at.east += east;
    };
    move(road.m_HAL_StartPoint);
    for (CSurveyFileLnxHorzAlignSeg& element : road.m_horizontalElements) {
      move(element.m_StartCoordinate);
      move(element.m_EndCoordinate);
      move(element.m_CentrePointCoordinate);
    }
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }
  ~GnssRoadStationOffset() override { GetGlobals().SetCurrentRoad(nullptr); }
};

TEST_F(GnssRoadStationOffset, TheRoversStationAndOffsetAgainstTheRoadAreShownAndStoredAsALineStake) {
  CRoadStationOffsetGpsWizard wizard;
  surveyor.Run(wizard, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(50));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    EXPECT_EQ(surveyor.Text(kTemplate), "Lane");
    surveyor.Picture("road_station_offset_gps");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 50, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 2, 1e-3);
  EXPECT_EQ(stakes.front()->m_DesignLineId, GetJobRoads(job).FindNamed("Main")->GetRecordDbId());
}

}  // namespace
}  // namespace corvane
