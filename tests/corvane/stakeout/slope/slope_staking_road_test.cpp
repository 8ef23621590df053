#include "corvane/stakeout/ui/slope/slope_staking_road.h"

#include "../stake_wizard_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/settings/globals.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kPickRoadPage{2111};
constexpr DialogId kRoadPage{2112};
constexpr DialogId kGunPage{2085};
constexpr DialogId kStorePage{2088};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStation{511};
constexpr ControlId kRoadTabs{489};
constexpr ControlId kLeftCutSlope{306};
constexpr ControlId kRightCutSlope{331};
constexpr ControlId kRightFillSlope{341};
constexpr ControlId kRightFillHinge{1439};
constexpr ControlId kRightInward{1437};
constexpr ControlId kMeasure{606};
constexpr ControlId kVerticalResult{909};
constexpr ControlId kVerticalCaption{1331};
constexpr ControlId kCatchDistance{1326};
constexpr ControlId kSideCaption{1413};
constexpr ControlId kStore{1373};
constexpr TextId kStationOffTheRoad{2081};
constexpr TextId kNextAfterStore{2090};

/// The sample road, due north from 1000, 5000 and level at 100 to station 100, with both sides a lane and a
/// shoulder: the right shoulder's edge is 4.5 out and 0.11 down. Its cut slopes are 2:1 and its fill slopes 4:1. The
/// station stands beside it at 1020, 5040, 101.
class RoadSlopeStaking : public StakeWizardTest {
 protected:
  RoadSlopeStaking() {
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
    GetGlobals().m_roadStation = GetGlobals().m_roadInterval = kUnset;
  }
  ~RoadSlopeStaking() override { GetGlobals().SetCurrentRoad(nullptr); }

  void PickRoadAndStation(const QString& station) {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Type({kStation, kRowEdit}, station);
  }
};

TEST_F(RoadSlopeStaking, TheSlopesComeFromTheTemplatesAndTheCatchPointIsSolvedFromTheOutermostPoint) {
  CSlopeStakingRoadWizard wizard;
  surveyor.Run(wizard, [&] {
    PickRoadAndStation("50");
    surveyor.Choose(kRoadTabs, "Slopes");
    EXPECT_EQ(surveyor.Text(kRightCutSlope), "2.0");
    EXPECT_EQ(surveyor.Text(kRightFillSlope), "4.0");
    surveyor.Choose(kRoadTabs, "Fill hinges");
    EXPECT_EQ(surveyor.Text(kRightFillHinge), "SH");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("road_slope_staking_%1").arg(size.width()));
    }
    surveyor.Choose(kRoadTabs, "Section");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    // 8.5 m right of the centreline and 2 m below it: the 4:1 fill slope from the shoulder's edge is at -1.11 there,
    // so the ground lies 0.89 below it, and level ground meets the slope 4 * 1.89 = 7.56 out from the edge.
    KeyInShotTo({1008.5, 5050, 98});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSideCaption), "Right Fill slope:");
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.890");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "3.560");
    surveyor.Picture("road_slope_staking_gun");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 50, 1e-9);
  EXPECT_EQ(stakes[0]->m_Side, StakeSide::Right);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 98.89, 1e-3);
  EXPECT_EQ(stakes[0]->m_DesignLineId, GetJobRoads(job).FindNamed("Main")->GetRecordDbId());
  EXPECT_TRUE(job.Notes().contains("Road: Main"));
}

TEST_F(RoadSlopeStaking, AnInnerHingeAndAnOwnSlopeAreKept) {
  CSlopeStakingRoadWizard wizard;
  surveyor.Run(wizard, [&] {
    PickRoadAndStation("50");
    surveyor.Choose(kRoadTabs, "Fill hinges");
    surveyor.Click(kRightInward);
    EXPECT_EQ(surveyor.Text(kRightFillHinge), "EP");
    EXPECT_NEAR(wizard.m_hinges.rightFill.x, 3.5, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightFill.y, -0.07, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightCut.x, 4.5, 1e-9) << "the cut hinge keeps its own choice";
    surveyor.Choose(kRoadTabs, "Slopes");
    surveyor.Check(ControlId{788});
    surveyor.Type(kLeftCutSlope, "1.5");
    surveyor.Type({kStation, kRowEdit}, "60");
    EXPECT_NEAR(wizard.m_slopes.leftCut, 1.5, 1e-12);
    EXPECT_NEAR(wizard.m_slopes.rightCut, 2, 1e-12);
    surveyor.Type({kStation, kRowEdit}, "250");
    surveyor.ExpectMessage(kStationOffTheRoad);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
