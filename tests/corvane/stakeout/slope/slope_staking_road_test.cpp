#include "corvane/stakeout/ui/slope/slope_staking_road.h"

#include "../stake_wizard_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/text/format.h"
#include "support/sound_recorder.h"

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
constexpr ControlId kFromHinge{913};
constexpr ControlId kToHinge{1323};
constexpr ControlId kMoveCaption{1329};
constexpr ControlId kStationDifference{1327};
constexpr ControlId kStationCaption{1328};
constexpr ControlId kOffset{1324};
constexpr ControlId kDesignSlope{1333};
constexpr ControlId kObservedSlope{1325};
constexpr ControlId kRoadSlopeStaking{32920};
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
  }

  void PickRoadAndStation(const QString& station, const QString& road = "Main") {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    EXPECT_EQ(surveyor.Title(), "Road Slope Staking") << "the road is picked under the command's own title";
    surveyor.Choose({kRoadChoice, kRoadList}, road);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Type({kStation, kRowEdit}, station);
  }

  /// From the measuring page: the stake stored, and back to the road page for the next.
  void StoreAndGoBackToTheRoadPage() {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
  }

  CSlopeStakingRoadWizard& Wizard() const { return dynamic_cast<CSlopeStakingRoadWizard&>(surveyor.Front()); }
};

TEST_F(RoadSlopeStaking, TheSlopesComeFromTheTemplatesAndTheCatchPointIsSolvedFromTheOutermostPoint) {
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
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
    // The results measure the rod from each point of the staked side's template: the lane's edge 3.5 out and 0.07
    // down, the shoulder's 4.5 out and 0.11 down, on the right as on the left.
    const auto expectTemplateRows = [&] {
      surveyor.Expect(DialogId{20573}, [&] {
        const QStringList rows = ResultRows(surveyor);
        const qsizetype lane = rows.indexOf("Segment 1|EP");
        const qsizetype shoulder = rows.indexOf("Segment 2|SH");
        ASSERT_GE(lane, 1) << rows.join('\n').toStdString();
        ASSERT_GE(shoulder, 1) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows[lane - 1].startsWith("Road template|"));
        EXPECT_EQ(rows.mid(lane + 1, 2), (QStringList{"HD|5.000", "Fill|1.930"}));
        EXPECT_EQ(rows.mid(shoulder + 1, 2), (QStringList{"HD|4.000", "Fill|1.890"}));
        surveyor.CloseWindow();
      });
      surveyor.Click(ControlId{1187});
    };
    KeyInShotTo({991.5, 5050, 98});
    surveyor.Click(kMeasure);
    ASSERT_EQ(surveyor.Text(kSideCaption), "Left Fill slope:");
    expectTemplateRows();
    // 8.5 m right of the centreline and 2 m below it: the 4:1 fill slope from the shoulder's edge is at -1.11 there,
    // so the ground lies 0.89 below it, and level ground meets the slope 4 * 1.89 = 7.56 out from the edge.
    KeyInShotTo({1008.5, 5050, 98});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSideCaption), "Right Fill slope:");
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.890 m");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "3.560 m");
    surveyor.Picture("road_slope_staking_gun");
    expectTemplateRows();
    StoreAndGoBackToTheRoadPage();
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

TEST_F(RoadSlopeStaking, TheRoadIsNotLeftAsTheLineThatTheLineRoutinesOffer) {
  // A fence line given to a line routine before; the road staked after it is no figure for the predetermined area.
  job.AddPoint("A", {1000, 1000, 10});
  job.AddPoint("B", {1100, 1000, 10});
  CPolyRecord fence(PolyKind::Polyline, PolyStorage::Temporary);
  ASSERT_EQ(fence.BuildFromText(job, "A-B"), PointListResult::Built);
  RememberedLine().ShareData(fence);
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(RememberedLine().SharesDataWith(fence));
  EXPECT_FALSE(RememberedLine().SharesDataWith(GetJobRoads(job).FindNamed("Main")->GetAlignment()));
}

// The station remembered from the road staked before lies on that road; another road picked is staked from its start.
TEST_F(RoadSlopeStaking, AnotherRoadPickedIsStakedFromItsStart) {
  CSurveyFileRecordLnxRoad ramp = sample::StraightRoad("Ramp");
  ramp.m_HAL_StartStation = ramp.m_VAL_StartStation = 1000;
  ramp.m_HAL_EndStation = ramp.m_VAL_EndStation = 1200;
  ramp.m_horizontalElements.front().m_StartStation = 1000;
  ramp.m_horizontalElements.front().m_EndStation = 1200;
  for (CSurveyFileLnxVertAlignSeg& point : ramp.m_verticalElements) point.m_IntersectionPoint.station += 1000;
  ramp.m_templateApplications.front().m_Station = 1000;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(ramp), true));
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Main"));
  GetJobRoads(job).RememberRoadStation(60, 10);
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Ramp");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStation(1000));
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStaking, InAJobInFeetTheSlopesAreStillRatios) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("164.042");  // 50 m
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    // From the shoulder's edge at 4.5 m out and 99.89 to the rod at 8.5 m and 98: 4 across, 1.89 down.
    KeyInShotTo({1008.5, 5050, 98});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kDesignSlope), "4.000");
    EXPECT_EQ(surveyor.Text(kObservedSlope), "2.116");
    // The slope at 8.5 m out stands at 99.89 - 4 / 4 = 98.89, 0.89 m (2.920 ft) over the rod; it meets the rod's 98 at
    // 4.5 + 4 x 1.89 = 12.06 m out, 3.56 m (11.680 ft) beyond it. Lengths name their unit, the slopes none.
    EXPECT_EQ(surveyor.Text(kVerticalResult), "2.920 usft");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "11.680 usft");
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStaking, AnInnerHingeAndAnOwnSlopeAreKept) {
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Choose(kRoadTabs, "Fill hinges");
    surveyor.Click(kRightInward);
    EXPECT_EQ(surveyor.Text(kRightFillHinge), "EP");
    EXPECT_NEAR(Wizard().m_hinges.rightFill.x, 3.5, 1e-9);
    EXPECT_NEAR(Wizard().m_hinges.rightFill.y, -0.07, 1e-9);
    EXPECT_NEAR(Wizard().m_hinges.rightCut.x, 4.5, 1e-9) << "the cut hinge keeps its own choice";
    surveyor.Choose(kRoadTabs, "Slopes");
    surveyor.Check(ControlId{788});
    surveyor.Type(kLeftCutSlope, "1.5");
    surveyor.Type({kStation, kRowEdit}, "60");
    EXPECT_NEAR(Wizard().m_slopes.leftCut, 1.5, 1e-12);
    EXPECT_NEAR(Wizard().m_slopes.rightCut, 2, 1e-12);
    // Cleared, the box gives the slope back to the template at once, and its edit is the surveyor's no longer.
    surveyor.Check(ControlId{788}, false);
    EXPECT_NEAR(Wizard().m_slopes.leftCut, 2, 1e-12);
    EXPECT_FALSE(surveyor.IsEnabled(kLeftCutSlope));
    surveyor.Type({kStation, kRowEdit}, "250");
    surveyor.ExpectMessage(kStationOffTheRoad);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Cancel();
  });
}

// The hinge stays where the surveyor chose it while the template keeps its points, and goes to the outermost point
// when the template gains one; a template of one point offers that point alone.
TEST_F(RoadSlopeStaking, AHingeChosenInwardGoesOutermostWhereTheTemplateGainsAPoint) {
  constexpr ControlId kLeftFillHinge{1434};
  constexpr ControlId kLeftInward{1433};
  constexpr ControlId kLeftOutward{1435};
  constexpr ControlId kRightOutward{1441};
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Widening");
  CSurveyFileLnxTemplate wide = road.m_templates.front();
  wide.m_TemplateName = "Wide";
  wide.m_segments.push_back(
      {.m_Code = "BK", .m_HorizontalDistance = 2, .m_IsGradeNotDistance = true, .m_SourceA = 0.1});
  CSurveyFileLnxTemplate kerb = road.m_templates.front();
  kerb.m_TemplateName = "Kerb";
  kerb.m_segments.resize(1);
  road.m_templates.push_back(wide);
  road.m_templates.push_back(kerb);
  road.m_templateApplications = {{.m_Station = 0, .m_LeftSideName = "Lane", .m_RightSideName = "Kerb"},
                                 {.m_Station = 100, .m_LeftSideName = "Wide", .m_RightSideName = "Kerb"}};
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("0", "Widening");
    surveyor.Choose(kRoadTabs, "Fill hinges");
    EXPECT_EQ(surveyor.Text(kLeftFillHinge), "SH");
    EXPECT_EQ(surveyor.Text(kRightFillHinge), "EP");
    EXPECT_FALSE(surveyor.IsEnabled(kRightInward)) << "the kerb's one point";
    EXPECT_FALSE(surveyor.IsEnabled(kRightOutward));
    EXPECT_NEAR(Wizard().m_hinges.rightFill.x, 3.5, 1e-9);
    surveyor.Click(kLeftInward);
    EXPECT_EQ(surveyor.Text(kLeftFillHinge), "EP");
    EXPECT_FALSE(surveyor.IsEnabled(kLeftInward));
    EXPECT_TRUE(surveyor.IsEnabled(kLeftOutward));
    EXPECT_NEAR(Wizard().m_hinges.leftFill.x, -3.5, 1e-9);
    // At 100 the left side is the wide template: the bank 2 m beyond the shoulder, 0.2 up from its edge.
    surveyor.Type({kStation, kRowEdit}, "100");
    EXPECT_EQ(surveyor.Text(kLeftFillHinge), "BK");
    EXPECT_FALSE(surveyor.IsEnabled(kLeftOutward));
    EXPECT_TRUE(surveyor.IsEnabled(kLeftInward));
    EXPECT_NEAR(Wizard().m_hinges.leftFill.x, -6.5, 1e-9);
    EXPECT_NEAR(Wizard().m_hinges.leftFill.y, -0.07 - 0.04 + 0.2, 1e-9);
    EXPECT_EQ(surveyor.Text(kRightFillHinge), "EP") << "the kerb keeps its one point";
    surveyor.Cancel();
  });
}

// With an instrument the heights of the rod come from the station's elevation: on a station without one the road
// page stops with a word, unless the readings are keyed in.
TEST_F(RoadSlopeStaking, AStationWithoutAnElevationIsRefusedUnlessTheReadingsAreKeyedIn) {
  constexpr TextId kSetupWithoutElevations{3907};
  job.AddPoint("FLAT", {1020, 5040});
  job.Occupy("FLAT");
  for (const bool keyedIn : {false, true}) {
    SCOPED_TRACE(keyedIn ? "keyed in" : "an instrument");
    instrument.SetCaps(InstCaps::KeyedIn, keyedIn ? 1 : 0);
    StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
      PickRoadAndStation("50");
      if (!keyedIn) surveyor.ExpectMessage(kSetupWithoutElevations);
      surveyor.Next();
      EXPECT_EQ(surveyor.IsOpen(kRoadPage), !keyedIn);
      surveyor.Cancel();
    });
  }
}

// A setup made horizontal only on a station with an elevation passes the road page, which asks only for the
// station's elevation; the measuring page refuses to measure under it, as the rod would have no height to solve.
TEST_F(RoadSlopeStaking, UnderAHorizontalOnlySetupTheMeasuringPageSaysThatSlopesNeedElevations) {
  constexpr TextId kSetupWithoutElevations{3907};
  job.Occupy("STN", {}, SetupFlag::HorizontalOnly);
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.ExpectMessage(kSetupWithoutElevations);
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kVerticalResult), "---");
    surveyor.Cancel();
  });
}

// The road is 200 long, so its station list holds at most 10,000 steps of 0.02; a station a millimetre outside the
// road is off it.
TEST_F(RoadSlopeStaking, NextRefusesAnIntervalTooSmallForTheRoadAndAStationJustOffIt) {
  constexpr ControlId kInterval{520};
  constexpr TextId kIntervalTooSmallForRoad{7589};
  const struct {
    const char* interval;
    bool refused;
  } intervals[] = {{"0.015", true}, {"-0.015", true}, {"0.02", false}, {"-0.02", false}};
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    for (const auto& [interval, refused] : intervals) {
      SCOPED_TRACE(interval);
      surveyor.Type(kInterval, interval);
      const test::SoundRecorder sounds;
      if (refused) surveyor.ExpectMessage(kIntervalTooSmallForRoad);
      surveyor.Next();
      EXPECT_EQ(surveyor.IsOpen(kRoadPage), refused);
      EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), refused ? 1 : 0);
      if (!refused) surveyor.Back();
      ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    }
    for (const char* station : {"-0.001", "200.001"}) {
      surveyor.Type({kStation, kRowEdit}, station);
      surveyor.ExpectMessage(kStationOffTheRoad);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kRoadPage)) << station;
    }
    surveyor.Cancel();
  });
}

// A station typed is taken while the interval awaits mending: the hinges move to it.
TEST_F(RoadSlopeStaking, ATypedStationIsTakenWhileTheIntervalAwaitsMending) {
  constexpr ControlId kInterval{520};
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Type(kInterval, "abc");
    surveyor.Type({kStation, kRowEdit}, "60");
    EXPECT_NEAR(Wizard().m_station, 60, 1e-9);
    EXPECT_THAT(Wizard().m_hingePoints.rightCut, IsAt({1004.5, 5060, 99.89}, 1e-6)) << "the shoulder's edge at 60";
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStaking, TheNextStationStepsFromTheStationTypedAndNotPastTheRoadsEnd) {
  constexpr ControlId kInterval{520};
  constexpr ControlId kNextStation{994};
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Type(kInterval, "10");
    const auto stepsTo = [&](double station) {
      surveyor.Click(kNextStation);
      EXPECT_NEAR(Wizard().m_station, station, 1e-9);
      EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStation(station));
    };
    stepsTo(60);
    EXPECT_THAT(Wizard().m_hingePoints.rightCut, IsAt({1004.5, 5060, 99.89}, 1e-6)) << "the shoulder's edge at 60";
    // From a station typed, the step stops at the first station of the road's list on the way.
    surveyor.Type({kStation, kRowEdit}, "75");
    stepsTo(80);
    surveyor.Type({kStation, kRowEdit}, "195");
    stepsTo(200);
    surveyor.ExpectMessage(Format("Station %s is off the road", FormatStation(210)));
    surveyor.Click(kNextStation);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStation(200)) << "the road's end is still shown";
    // Back down the road at another interval.
    surveyor.Type(kInterval, "-20");
    stepsTo(180);
    stepsTo(160);
    surveyor.Cancel();
  });
}

// Stepping down the road, a station typed more than an interval below the last one is staked, and the page, when it
// comes back, steps on down from it: to the road's 20, not up again to 40 towards the station stepped from before.
TEST_F(RoadSlopeStaking, DownTheRoadTheStepGoesOnDownFromAStationTypedFarBelow) {
  constexpr ControlId kInterval{520};
  constexpr ControlId kNextStation{994};
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("100");
    surveyor.Type(kInterval, "-20");
    surveyor.Click(kNextStation);
    EXPECT_NEAR(Wizard().m_station, 80, 1e-9);
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Click(kNextStation);
    EXPECT_NEAR(Wizard().m_station, 20, 1e-9);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStation(20));
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStaking, BothHingesHangFromTheCentrelineThatAnOuterEdgeRotationMoves) {
  // The right lane turns about its outer edge from -2 % to +4 % over stations 0 to 100: at 50 it slopes +1 %, and the
  // centreline lies 3.5 x 3 % below the profile's 100, as a road read from an older job's road file computes it.
  auto banking = std::make_unique<CRoadSuperelevation>();
  banking->SetStartStation(0);
  banking->SetEndStation(100);
  banking->SetSlopes(-0.02, 0.04);
  banking->SetCentrelinePivot(false);
  ASSERT_TRUE(GetJobRoads(job).FindNamed("Main")->AddSuperelevation(RoadSide::Right, std::move(banking)));
  StakeFromTheMenu(kRoadSlopeStaking, kPickRoadPage, [&] {
    PickRoadAndStation("50");
    surveyor.Choose(kRoadTabs, "Fill hinges");
    const LineSlopeHinges& hinges = Wizard().m_hingePoints;
    EXPECT_NEAR(Wizard().m_linePoint.z, 100 - 0.105, 1e-9);
    // Each shoulder's edge: the left one falls with its lane and shoulder, the right one stays where the outer edge is.
    EXPECT_NEAR(hinges.leftFill.x, 995.5, 1e-9);
    EXPECT_NEAR(hinges.leftFill.y, 5050, 1e-9);
    EXPECT_NEAR(hinges.leftFill.z, 100 - 0.105 - 0.07 - 0.04, 1e-9);
    EXPECT_NEAR(hinges.rightFill.x, 1004.5, 1e-9);
    EXPECT_NEAR(hinges.rightFill.z, 100 - 0.07 - 0.04, 1e-9);
    surveyor.Cancel();
  });
}

/// The sample road with a 2 m cut ditch beyond each shoulder, and one whose right side has no template points.
class RoadSlopeStakingWithADitch : public RoadSlopeStaking {
 protected:
  RoadSlopeStakingWithADitch() {
    CSurveyFileRecordLnxRoad ditched = sample::StraightRoad("Ditched");
    ditched.m_templates[0].m_SideSlopeCutDitchWidth = 2;
    CSurveyFileRecordLnxRoad bare = sample::StraightRoad("Bare");
    CSurveyFileLnxTemplate none;
    none.m_TemplateName = "None";
    bare.m_templates.push_back(none);
    bare.m_templateApplications[0].m_RightSideName = "None";
    // As a road read from cross sections comes: its template has no side slopes.
    CSurveyFileRecordLnxRoad unsloped = sample::StraightRoad("Unsloped");
    unsloped.m_templates[0].m_SideSlopeCutGrade = unsloped.m_templates[0].m_SideSlopeFillGrade = kUnset;
    for (CSurveyFileRecordLnxRoad* road : {&ditched, &bare, &unsloped}) {
      EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(*road), true));
    }
    RegisterStakeoutCommands(commands);
  }

  /// Runs slope staking of a road from its tile, with the measuring page open at the station.
  void StakeFromTheTile(const QString& road, const QString& station, const std::function<void()>& measuring) {
    surveyor.Expect(kPickRoadPage, [&] {
      PickRoadAndStation(station, road);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kGunPage));
      measuring();
    });
    commands.Run(kRoadSlopeStaking);
    EXPECT_FALSE(surveyor.IsOpen(kPickRoadPage));
  }

  CommandTable commands;
};

TEST_F(RoadSlopeStakingWithADitch, TheCutSlopeRisesFromTheFarSideOfTheDitch) {
  StakeFromTheTile("Ditched", "50", [&] {
    // The right shoulder's edge is 4.5 out and 0.11 down; the 2:1 cut slope starts 2 m beyond it and stands at
    // -0.11 + (10 - 6.5) / 2 = 1.64 under a rod 10 out and 3 up, which is in cut by 1.36. Level ground at 3 meets
    // the slope at 6.5 + 2 * 3.11 = 12.72, 2.72 further out.
    KeyInShotTo({1010, 5050, 103});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSideCaption), "Right Cut slope:");
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Cut on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "1.360 m");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "2.720 m");
    EXPECT_EQ(surveyor.Text(kMoveCaption), "Out");
    EXPECT_EQ(surveyor.Text(kFromHinge), "5.500/2.000 m");
    EXPECT_EQ(surveyor.Text(kToHinge), "3.110 m");
    surveyor.Picture("road_slope_staking_ditch");
    StoreAndGoBackToTheRoadPage();
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  // The keyed-in shot carries the rod to a tenth of a millimetre.
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 103 - 1.36, 1e-4);
  EXPECT_NEAR(stakes[0]->m_HorizontalToHinge, 3.5, 1e-4);
  EXPECT_NEAR(stakes[0]->m_VerticalToHinge, 3.11, 1e-4);
}

TEST_F(RoadSlopeStakingWithADitch, ARodInTheDitchIsToldItsHeightAboveTheHingeAndNothingIsStaked) {
  StakeFromTheTile("Ditched", "50", [&] {
    KeyInShotTo({1005.5, 5050, 100.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Cut on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.610 m");
    EXPECT_EQ(surveyor.Text(kFromHinge), "1.000/2.000 m");
    surveyor.ExpectMessage(TextId{2505});
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStakingWithADitch, ASideWithoutTemplatePointsGivesNoSolution) {
  StakeFromTheTile("Bare", "50", [&] {
    KeyInShotTo({1010, 5050, 103});
    surveyor.Click(kMeasure);
    for (const ControlId id : {kVerticalResult, kCatchDistance, kFromHinge, kToHinge, kOffset})
      EXPECT_EQ(surveyor.Text(id), "---") << static_cast<int>(id);
    surveyor.ExpectMessage(TextId{2505});
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kGunPage));
    // The left side has its lane and shoulder, and is staked.
    KeyInShotTo({990, 5050, 103});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.360 m");
    surveyor.Cancel();
  });
}

TEST_F(RoadSlopeStakingWithADitch, ATemplateWithoutSideSlopesStakesNothingAndSaysWhy) {
  StakeFromTheTile("Unsloped", "50", [&] {
    // 10 out and 3 up, 3.11 above the right shoulder's edge: in cut, with no cut slope to compare it with.
    KeyInShotTo({1010, 5050, 103});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSideCaption), "Right Cut slope:");
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "No slope to stake:");
    for (const ControlId id : {kVerticalResult, kCatchDistance, kDesignSlope})
      EXPECT_EQ(surveyor.Text(id), "---") << static_cast<int>(id);
    EXPECT_EQ(surveyor.Text(kToHinge), "3.110 m");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("road_slope_staking_no_slope_%1").arg(size.width()));
    }
    surveyor.ExpectMessage(TextId{22541});
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kGunPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>().empty());
}

TEST_F(RoadSlopeStakingWithADitch, BeyondTheRoadsEndTheStationIsMeasuredFromTheSection) {
  StakeFromTheTile("Main", "199", [&] {
    // The road ends at station 200, a metre behind the rod.
    KeyInShotTo({1010, 5201, 105});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStationCaption), "Go back");
    EXPECT_EQ(surveyor.Text(kStationDifference), "2.000 m");
    surveyor.Cancel();
  });
}

// The caption says which way to go: a rod short of the station to stake goes forward to it.
TEST_F(RoadSlopeStakingWithADitch, ARodShortOfTheStationIsSentForward) {
  StakeFromTheTile("Main", "100", [&] {
    KeyInShotTo({1010, 5094.188, 103});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStationCaption), "Go forward");
    EXPECT_EQ(surveyor.Text(kStationDifference), "5.812 m");
    surveyor.Cancel();
  });
}

// With a robotic instrument the road's slope staking measures on the robotic page; Back from the store page returns to
// it, and forward again the rod is measured afresh.
class RoboticRoadSlopeStaking : public testing::Test {
 protected:
  static constexpr DialogId kRemotePage{2106};

  RoboticRoadSlopeStaking() {
    instrument.SetCaps(InstCaps::RemoteControl);
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    GetSettings().m_stake.manualUpdating = false;
    RegisterStakeoutCommands(commands);
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
  }

  /// The prism stands on the mark, and the instrument follows it.
  void WalkTo(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(RoboticRoadSlopeStaking, TheRoboticPageFollowsTheRodAndTheStorePageReturnsToIt) {
  // As on the conventional page: 0.89 m of fill at 8.5 m right of the centreline, the catch point 3.56 m further out.
  WalkTo({1008.5, 5050, 98});
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRemotePage));
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.890 m");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "3.560 m");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kRemotePage));
    // On the catch point: 4.5 + 7.56 m right, on the slope 1.89 m below the shoulder's edge.
    WalkTo({1012.06, 5050, 98});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kCatchDistance), "0.000 m");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    EXPECT_TRUE(surveyor.IsEnabled(kStore));
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Cancel();
  });
  commands.Run(kRoadSlopeStaking);
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_EQ(stakes[0]->m_Side, StakeSide::Right);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 98.0, 2e-3);
}

}  // namespace
}  // namespace corvane
