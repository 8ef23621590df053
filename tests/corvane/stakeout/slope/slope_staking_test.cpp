#include <algorithm>

#include "../shot_prompt_screens.h"
#include "../stake_wizard_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/map/ui/preview_dialog.h"
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/device_messages.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/stakeout_records.h"
#include "slope_staking_pages.h"
#include "support/program/level_run_records.h"

namespace corvane {
namespace {

using namespace slope_pages;

constexpr DialogId kGunPage{2085};
constexpr ControlId kVerticalCaption{1331};
constexpr ControlId kMove{1329};
constexpr ControlId kSideCaption{1413};
constexpr ControlId kHingeCaption{1575};
constexpr ControlId kHeightCaption{1576};
constexpr TextId kNoStakedPosition{2505};

/// A line due north from A at 1010, 1020, 10 to B at 1010, 1120, 10, seen from the station at 1000, 1000, 10.
class SlopeStaking : public StakeWizardTest {
 protected:
  SlopeStaking() { SaveToeLine(job); }

  void GiveSectionAndStation() {
    ASSERT_NO_FATAL_FAILURE(slope_pages::GiveSectionAndStation(surveyor));
    surveyor.Picture("slope_staking_station");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
  }
};

TEST_F(SlopeStaking, InAJobInFeetTheStationStepStartsAtFiftyFeet) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kInterval{520};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  StakeMemoryOfTheRun().offsetStake.interval = kUnset;
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_TRUE(surveyor.Text(kInterval).startsWith("50.000")) << surveyor.Text(kInterval).toStdString();
    surveyor.Cancel();
  });
}

// The station button steps from the station typed; with perfect stationing the first step lands on the next whole
// interval, and a step beyond the line's end stops at the end and names the station it would have reached.
TEST_F(SlopeStaking, TheStationStepsFromTheStationTypedAndStopsAtTheLinesEnd) {
  constexpr ControlId kInterval{520};
  constexpr ControlId kStepStation{994};
  const auto shown = [&] { return surveyor.Text({kStation, kRowEdit}); };
  const auto stepFrom = [&](const QString& typed) {
    surveyor.Type({kStation, kRowEdit}, typed);
    surveyor.Click(kStepStation);
    return shown();
  };
  StakeFromTheMenu(ControlId{32864}, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type(kInterval, "10");
    GetSettings().m_stake.perfectStationing = false;
    EXPECT_EQ(stepFrom("33"), "0+43.000");
    surveyor.Click(kStepStation);
    EXPECT_EQ(shown(), "0+53.000");

    // 33 + 10 = 43, on to the whole 50, which lies more than an interval from 33: back to 40.
    GetSettings().m_stake.perfectStationing = true;
    EXPECT_EQ(stepFrom("33"), "0+40.000");
    surveyor.Click(kStepStation);
    EXPECT_EQ(shown(), "0+50.000");
    surveyor.Type(kInterval, "-10");
    surveyor.Click(kStepStation);
    EXPECT_EQ(shown(), "0+40.000");

    // With perfect stationing 95 + 10 goes to the whole 100, the line's end; without, to 105, beyond it.
    surveyor.Type(kInterval, "10");
    EXPECT_EQ(stepFrom("95"), "1+00.000");
    GetSettings().m_stake.perfectStationing = false;
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{2414}, FormatStation(105)));
    EXPECT_EQ(stepFrom("95"), "1+00.000");
    surveyor.Type(kInterval, "0");
    surveyor.ExpectMessage(TextId{2004});
    surveyor.Click(kStepStation);
    EXPECT_EQ(shown(), "1+00.000");
    surveyor.Cancel();
  });
}

// A station typed more than an interval from the one stepped to is staked, and the station page, when it comes back,
// steps on from it, whichever way the interval runs: down from 30 to 20, not up again to 70 towards the 80 stepped to
// before; up from 20 to 30, not on to 70 past the stretch not yet staked. A station typed within an interval keeps the
// steps on their run: 75 after 80 goes on down to 70.
TEST_F(SlopeStaking, TheStepGoesOnFromAStationTypedMoreThanAnIntervalAway) {
  constexpr ControlId kInterval{520};
  constexpr ControlId kStepStation{994};
  struct Case {
    const char* interval;
    const char* from;
    const char* stepped;
    const char* typed;
    const char* next;
  };
  for (const Case& each :
       {Case{"-10", "90", "0+80.000", "30", "0+20.000"}, Case{"10", "50", "0+60.000", "20", "0+30.000"},
        Case{"-10", "90", "0+80.000", "75", "0+70.000"}}) {
    SCOPED_TRACE(std::string(each.interval) + " typed " + each.typed);
    StakeFromTheMenu(ControlId{32864}, kPickLinePage, [&] {
      GetSettings().m_stake.perfectStationing = false;
      ASSERT_NO_FATAL_FAILURE(slope_pages::GiveSectionAndStation(surveyor));
      surveyor.Type({kStation, kRowEdit}, each.from);
      surveyor.Type(kInterval, each.interval);
      surveyor.Click(kStepStation);
      EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), each.stepped);
      surveyor.Type({kStation, kRowEdit}, each.typed);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kGunPage));
      surveyor.Back();
      ASSERT_TRUE(surveyor.IsOpen(kStationPage));
      surveyor.Click(kStepStation);
      EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), each.next);
      surveyor.Cancel();
    });
  }
}

// On a line whose stations start below zero, perfect stationing steps onto the whole intervals there too.
TEST_F(SlopeStaking, PerfectStationingStepsOntoTheWholeIntervalsBelowZero) {
  constexpr ControlId kInterval{520};
  constexpr ControlId kStepStation{994};
  CPolyRecord line(PolyKind::Polyline);
  ASSERT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
  line.SetName("Lead");
  line.SetStartStation(-50);
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  RememberedLine().ShareData(line);
  GetSettings().m_stake.perfectStationing = true;
  StakeFromTheMenu(ControlId{32864}, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    const struct {
      const char* typed;
      const char* interval;
      double reached;
    } steps[] = {{"-17", "10", -10}, {"-25", "10", -20}, {"-10", "10", 0}, {"-3", "-10", -10}, {"-13", "-10", -20}};
    for (const auto& step : steps) {
      surveyor.Type(kInterval, step.interval);
      surveyor.Type({kStation, kRowEdit}, step.typed);
      surveyor.Click(kStepStation);
      EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStation(step.reached))
          << step.typed << " by " << step.interval;
    }
    surveyor.Cancel();
  });
}

TEST_F(SlopeStaking, ACatchPointInCutIsSolvedFromTheRodAndStoredAsASlopeStake) {
  constexpr ControlId kSlopeStaking{32864};
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    EXPECT_EQ(surveyor.Text(kHingeCaption), "Vertical to hinge:") << "neither cut nor fill before a rod";
    EXPECT_EQ(surveyor.Text(kHeightCaption), "Above design") << "neither cut nor fill before a rod";
    surveyor.ExpectMessage(kNoStakedPosition);
    surveyor.Next();
    // 6 m right of the line at station 30, half a metre above it: the 2:1 cut slope from the edge 3 m out and
    // 0.09 down is at 1.41 there, so the ground lies 0.91 below it and meets it 1.82 nearer the line.
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSideCaption), "Right Cut slope:");
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.910 m");
    EXPECT_EQ(surveyor.Text(kMove), "In");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "1.820 m");
    EXPECT_EQ(surveyor.Text(kHingeCaption), "Cut to hinge:") << "the rod 0.59 above the hinge";
    EXPECT_EQ(surveyor.Text(kHeightCaption), "Cut from the line:") << "the rod 0.5 above the station point";
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("slope_staking_gun_%1").arg(size.width()));
    }
    // From the hinge 3 out and 0.59 below the rod; from the line 6 out and 0.5 below.
    surveyor.Expect(DialogId{20573}, [&] {
      EXPECT_EQ(surveyor.Title(), "Slope staking results");
      const QStringList rows = ResultRows(surveyor);
      for (const char* row : {"Slope|Right  Cut", "Design|2.000:1", "Staked elevation|10.500", "HD|3.000", "Cut|0.590",
                              "HD|6.000", "Cut|0.500"}) {
        EXPECT_TRUE(rows.contains(row)) << row << " in " << rows.join('\n').toStdString();
      }
      surveyor.CloseWindow();
    });
    surveyor.Click(ControlId{1187});
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 30, 1e-9);
  EXPECT_EQ(stakes[0]->m_Side, StakeSide::Right);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 11.41, 1e-4);
  EXPECT_NEAR(stakes[0]->m_HorizontalToHinge, 3, 1e-4);
  EXPECT_NEAR(stakes[0]->m_DesignSlope, 2, 1e-12);
  EXPECT_TRUE(job.Notes().contains("Slope Staking")) << job.Notes().join("|").toStdString();
  // Its deltas come from the measurement it was stored with: nothing has moved that the job should note.
  EXPECT_TRUE(stakes[0]->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current));
  EXPECT_EQ(stakes[0]->GetPreviousVersion(), nullptr) << "the stake is stored once";
  EXPECT_FALSE(job.Notes().join('|').contains("agree")) << job.Notes().join("|").toStdString();
  EXPECT_NEAR(RememberedStakingValues().cutSlope, 2, 1e-12) << "the slopes are remembered";
  EXPECT_NEAR(RememberedStakingValues().fillSlope, 3, 1e-12);

  job.Reopen();
  const auto reopened = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(reopened.size(), 1u) << "the stake is in the job";
  EXPECT_NEAR(reopened[0]->m_DesignStation, 30, 1e-9);
  EXPECT_EQ(reopened[0]->m_Side, StakeSide::Right);
  EXPECT_NEAR(reopened[0]->m_DesignElevation, 11.41, 1e-4);
  EXPECT_NEAR(reopened[0]->m_HorizontalToHinge, 3, 1e-4);
  EXPECT_NEAR(reopened[0]->m_DesignSlope, 2, 1e-12);
}

// Beside a section with a curb the results also measure the rod from the staked side's edge and its curb back: the
// right edge 3 m out and 0.09 down, the curb back 0.5 beyond it and 0.15 higher.
TEST_F(SlopeStaking, TheResultsMeasureTheRodFromTheEdgeAndTheCurbBack) {
  constexpr ControlId kCurb{1273};
  constexpr ControlId kCurbOffset{898};
  constexpr ControlId kCurbHeight{900};
  StakeFromTheMenu(ControlId{32864}, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
    surveyor.Type(kLeftSlope, "-2");
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    surveyor.Check(kCurb);
    surveyor.Type({kCurbOffset, kRowEdit}, "0.5");
    surveyor.Type(kCurbHeight, "0.15");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Type(kCutSlope, "2");
    surveyor.Type(kFillSlope, "3");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    // The rod 6 m right of the line and 0.5 above it.
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Expect(DialogId{20573}, [&] {
      const QStringList rows = ResultRows(surveyor);
      const qsizetype edge = rows.indexOf("From the edge|");
      const qsizetype curbBack = rows.indexOf("From the curb back|");
      ASSERT_GE(edge, 0) << rows.join('\n').toStdString();
      ASSERT_GE(curbBack, 0) << rows.join('\n').toStdString();
      EXPECT_EQ(rows.mid(edge + 1, 2), (QStringList{"HD|3.000", "Cut|0.590"}));
      EXPECT_EQ(rows.mid(curbBack + 1, 2), (QStringList{"HD|2.500", "Cut|0.440"}));
      surveyor.CloseWindow();
    });
    surveyor.Click(ControlId{1187});
    surveyor.Cancel();
  });
}

// The section is no plan: its larger view shows the section alone, with no north arrow, none of the job's points
// and no zoom to one of them, while the plan's larger view keeps its north arrow and its zoom to a point.
TEST_F(SlopeStaking, TheSectionsLargerViewIsNoPlan) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr DialogId kLargerView{1865};
  constexpr ControlId kView{1118};
  constexpr ControlId kSectionMap{1335};
  constexpr ControlId kPlanMap{1336};
  const auto enlarge = [&](ControlId map) {
    constexpr ControlId kLargerMap{469};
    bool northArrow = false;
    bool jobPoints = false;
    bool zoomToPoint = false;
    surveyor.Expect(kLargerView, [&] {
      auto& larger = dynamic_cast<CPreviewDialog&>(surveyor.Front()).GetMap();
      northArrow = larger.ShowsNorthArrow();
      jobPoints = larger.GetShowJobData();
      zoomToPoint = surveyor.IsVisible({kLargerMap, map_tools::kZoomToPoint});
      surveyor.CloseWindow();
    });
    surveyor.Click(map);
    return std::tuple{northArrow, jobPoints, zoomToPoint};
  };
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    ASSERT_EQ(surveyor.Text(kVerticalResult), "0.910 m");
    // A job point lies in the plan: zooming the section to one would leave it.
    EXPECT_EQ(enlarge(kSectionMap), std::tuple(false, false, false));
    surveyor.Click(kView);
    ASSERT_EQ(surveyor.Text(kView), "Plan");
    const auto [planNorthArrow, planJobPoints, planZoomToPoint] = enlarge(kPlanMap);
    EXPECT_TRUE(planNorthArrow);
    EXPECT_TRUE(planZoomToPoint);
    surveyor.Cancel();
  });
}

// A catch point named for the benchmark that a level loop opens on is offered only another name, and says why: in
// the benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(SlopeStaking, ACatchPointNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kPointName{1371};
  const LoopBenchmark benchmark(job, "BM1", {990, 990, 10.25});
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Type(kPointName, "BM1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, DialogId{1863});
    surveyor.Click(kStore);
    surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
    surveyor.Next();
    surveyor.Cancel();
  });
  EXPECT_NEAR(job.Point("BM2").GetElevation(), 10.5, 0.001) << "the catch point under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

TEST_F(SlopeStaking, TheLineIsNotedOnceHoweverManyStationsAreStakedOnIt) {
  constexpr ControlId kSlopeStaking{32864};
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    for (const double north : {1050.0, 1060.0}) {
      KeyInShotTo({1016, north, 10.5});
      surveyor.Click(kMeasure);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kStorePage));
      surveyor.Click(kStore);
      surveyor.ExpectMessage(kNextAfterStore, DialogResult::Yes);
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kStationPage));
      surveyor.Type({kStation, kRowEdit}, "40");
      surveyor.Next();
    }
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>().size(), 2u);
  EXPECT_EQ(job.Notes().count("Line: Toe"), 1) << job.Notes().join("|").toStdString();
}

TEST_F(SlopeStaking, TheOffsetStakeIsNamedByItsStationAndOffsetAndStoredBeyondTheCatchPoint) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kOffsetStakeDistance{1372};
  constexpr ControlId kOffsetStake{475};
  constexpr ControlId kCaption1{1001};
  constexpr ControlId kCaption2{1002};
  constexpr ControlId kValue1{622};
  constexpr ControlId kValue2{336};
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    EXPECT_EQ(dynamic_cast<const CWizardCE&>(surveyor.Front()).GetHelpId(), 33329u);
    GiveSectionAndStation();
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Click(kStore);
    surveyor.Type({kOffsetStakeDistance, kRowEdit}, "2");
    surveyor.Click(kOffsetStake);
    ASSERT_TRUE(surveyor.IsOpen(DialogId{1958}));
    EXPECT_EQ(surveyor.Text(kCaption1), "Station");
    EXPECT_EQ(surveyor.Text(kValue1), FormatStation(30) + " right of the line on a straight");
    EXPECT_EQ(surveyor.Text(kCaption2), "Reference offset") << "the value is a distance, no description";
    EXPECT_EQ(surveyor.Text(kValue2), FormatDistance(2));
    EXPECT_EQ(dynamic_cast<const CWizardCE&>(surveyor.Front()).GetHelpId(), 33333u)
        << "the stake solution has the help of slope staking";
    // The reference stake 2 m beyond the rod on the right, across the line: at 1018, 1050 and the rod's height.
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(DialogId{1959}));
    KeyInShotTo({1018, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Click(ControlId{478});
    EXPECT_TRUE(surveyor.IsOpen(kStorePage)) << "back for the next";
    surveyor.Cancel();
  });
  job.Reopen();
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 2u);
  const auto reference =
      std::ranges::find_if(stakes, [](const auto* stake) { return IsSet(stake->m_ReferenceOffset); });
  ASSERT_NE(reference, stakes.end());
  EXPECT_NEAR((*reference)->m_ReferenceOffset, 2, 1e-9);
  EXPECT_NEAR((*reference)->m_ReferenceDesignEast, 1018, 1e-4) << "the rod as keyed in, to a tenth of a millimetre";
  EXPECT_NEAR((*reference)->m_ReferenceDesignNorth, 1050, 1e-4);
  EXPECT_NEAR((*reference)->m_ReferenceDesignElevation, 10.5, 1e-4);
  EXPECT_NEAR((*reference)->m_HorizontalToHinge, 5, 1e-4) << "the catch point's 3 and the 2 beyond it";
  const auto points = job.GetPointDatabase().Points();
  EXPECT_NE(std::ranges::find_if(points,
                                 [](const CPointRecord* point) {
                                   return point->GetDescription() == "Staked point " + FormatStation(30) + " right";
                                 }),
            points.end())
      << "the catch point described by its station and side";
}

TEST_F(SlopeStaking, TheOffsetStakesDistanceIsScaledFromGroundToGridAtTheLinesHeight) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kOffsetStakeDistance{1372};
  constexpr ControlId kRowMenu{473};
  constexpr ControlId kGroundToGrid{32893};
  // A ground distance at the line's start, a kilometre up, is reduced to sea level by R / (R + 1000); at the project
  // point, at sea level, it would stay as it is.
  constexpr double kRadius = 6372000.0;
  job.AddPoint("A1", {1010, 1020, 1000});
  job.AddPoint("B1", {1010, 1120, 1000});
  CPolyRecord high(PolyKind::Polyline);
  ASSERT_EQ(high.BuildFromText(job, "A1,B1"), PointListResult::Built);
  RememberedLine().ShareData(high);
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    KeyInShotTo({1016, 1050, 1000.5});
    surveyor.Click(kMeasure);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    surveyor.Type({kOffsetStakeDistance, kRowEdit}, "100");
    surveyor.ExpectMenu(kGroundToGrid);
    surveyor.Click({kOffsetStakeDistance, kRowMenu});
    EXPECT_EQ(surveyor.Text({kOffsetStakeDistance, kRowEdit}),
              QString::number(100 * kRadius / (kRadius + 1000), 'f', 3) + " m");
    surveyor.Cancel();
  });
}

TEST_F(SlopeStaking, BackFromTheStorePageWithAnotherTargetHeightTheSurveyorDecidesWhetherTheShotStays) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr TextId kBackWithOtherHeight{2229};
  const auto page = [&] { return dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(); };
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Next();
    ASSERT_EQ(page(), kStorePage);
    job.GetCurrentSetup().GetCurrentTarget()->m_dHeight += 0.5;
    surveyor.ExpectMessage(kBackWithOtherHeight, DialogResult::No);
    surveyor.Back();
    EXPECT_EQ(page(), kStorePage) << "No keeps the store page";
    surveyor.ExpectMessage(kBackWithOtherHeight, DialogResult::Yes);
    surveyor.Back();
    ASSERT_EQ(page(), kGunPage);
    EXPECT_EQ(surveyor.Text(kVerticalResult), "---") << "the shot with the other height is gone";
    // The question says what Yes does.
    ASSERT_FALSE(surveyor.Messages().isEmpty());
    EXPECT_TRUE(surveyor.Messages().back().contains("clears that measurement"))
        << surveyor.Messages().back().toStdString();
    surveyor.Cancel();
  });
}

// Another target chosen on the instrument reaches the measuring page as the program offers each instrument event to
// the screens that asked for them; the distance-meter mode that came with it shows on the button.
TEST_F(SlopeStaking, ATargetChangedOnTheInstrumentShowsItsDistanceMeterMode) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kEdmMode{1224};
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    const bool tracking = surveyor.Text(kEdmMode) == "Tracking";
    const CEdmMode other = tracking ? CEdmMode{"Standard"} : CEdmMode{"Tracking", true};
    instrument.Change([&](test::ScriptedState& state) { state.m_edmMode = other; });
    for (const WindowHandle window : CDialogCE::GetAppWindows()) {
      std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                          job.GetCurrentSetup().GetCurrentTargetType());
    }
    EXPECT_EQ(surveyor.Text(kEdmMode), other.m_name);
    surveyor.Cancel();
  });
}

TEST_F(SlopeStaking, TheMeasuredRodCanBeStoredAsASideshot) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kStoreSideshot{1191};
  constexpr TextId kNoSideshotDistance{2838};
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptDescription{456};
  ShotPromptScreens screens;
  job.SetScreens(&screens);
  GetSettings().m_surveying.promptDesc = true;
  GetJobDocument()->NextNames().lastDescription = "Fence";
  QString rememberedAfterShot;
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    GiveSectionAndStation();
    surveyor.ExpectMessage(kNoSideshotDistance);
    surveyor.Click(kStoreSideshot);
    KeyInShotTo({1016, 1050, 10.5});
    surveyor.Click(kMeasure);
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kPromptDescription), "Sideshot " + FormatStation(30) + " right");
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    EXPECT_TRUE(surveyor.IsOpen(kGunPage)) << "staking goes on";
    rememberedAfterShot = GetJobDocument()->NextNames().lastDescription;
    // A description the surveyor gives the shot is the one the next point is offered.
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptDescription, "Hub");
      surveyor.Ok();
    });
    surveyor.Click(kStoreSideshot);
    surveyor.Cancel();
  });
  EXPECT_EQ(rememberedAfterShot, "Fence") << "the shot's station and offset describe no other point";
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "Hub");
  job.SetScreens(nullptr);
  const auto points = job.GetPointDatabase().Points();
  const auto sideshot = std::ranges::find_if(
      points, [](const CPointRecord* point) { return point->GetDescription().startsWith("Sideshot"); });
  ASSERT_NE(sideshot, points.end());
  EXPECT_THAT((*sideshot)->GetGridLocation(), IsAt({1016, 1050, 10.5}, 0.001));
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>().empty()) << "no slope stake";
}

/// A hook: north from A at 1010, 1020 to B at 1010, 1120 (stations 0 to 100), east to C at 1040, 1120 (to 130) and
/// south to D at 1040, 1100 (to 150), staked at station 140, where the section runs east and west through 1110.
class SlopeStakingNearTheEndOfAHook : public StakeWizardTest {
 protected:
  SlopeStakingNearTheEndOfAHook() {
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
    job.AddPoint("C", {1040, 1120, 10});
    job.AddPoint("D", {1040, 1100, 10});
    CPolyRecord line(PolyKind::Polyline);
    EXPECT_EQ(line.BuildFromText(job, "A,B,C,D"), PointListResult::Built);
    line.SetName("Hook");
    EXPECT_TRUE(job.Polylines().SavePolyline(line));
    RememberedLine().ShareData(line);
  }
};

TEST_F(SlopeStakingNearTheEndOfAHook, TheRodsStationIsTakenFromTheNearestPlaceOnTheLine) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kStationDifference{1327};
  constexpr ControlId kStationCaption{1328};
  struct Case {
    const char* where;
    CLocation rod;
    const char* caption;
    const char* difference;
  };
  const Case cases[] = {
      // 1 m beside the last side's extension, 5 past D: station 155, 15 past the section at 140 (measured square
      // to it). The first side's perpendicular reaches it too, 31 m off, at station 75.
      {"past the end beside the first side", {1041, 1095, 10}, "Go back", "15.000 m"},
      // 1 m west of the last side, 2 m short of the section: station 138.
      {"beside the last side", {1039, 1112, 10}, "Go forward", "2.000 m"},
      // Outside the corner at C, which no side's perpendicular reaches: the corner's station 130 (the section would
      // give 128).
      {"outside the corner", {1042, 1122, 10}, "Go forward", "10.000 m"},
  };
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
    surveyor.Type(kLeftSlope, "-2");
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, "140");
    surveyor.Type(kCutSlope, "2");
    surveyor.Type(kFillSlope, "3");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    for (const Case& c : cases) {
      KeyInShotTo(c.rod);
      surveyor.Click(kMeasure);
      EXPECT_EQ(surveyor.Text(kStationCaption), c.caption) << c.where;
      EXPECT_EQ(surveyor.Text(kStationDifference), c.difference) << c.where;
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Without a second offset there is one hinge; switched on between visits, the fill slope starts from the second
// hinge, 0.5 m out and 0.15 m up from the edge, until the surveyor steps back to the edge.
TEST_F(SlopeStaking, TheSecondOffsetGivesASecondHingeForTheFillSlope) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kCurb{1273};
  constexpr ControlId kCurbOffset{898};
  constexpr ControlId kCurbHeight{900};
  constexpr ControlId kHingeText{1370};
  constexpr ControlId kPreviousHinge{1368};
  constexpr ControlId kNextHinge{1369};
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    surveyor.Next();
    // The hinge shown and whether the buttons can move it down or up.
    const auto expectHinge = [&](const char* shown, bool down, bool up) {
      ASSERT_TRUE(surveyor.IsOpen(kStationPage));
      EXPECT_EQ(surveyor.Text(kHingeText), shown);
      EXPECT_EQ(surveyor.IsEnabled(kPreviousHinge), down);
      EXPECT_EQ(surveyor.IsEnabled(kNextHinge), up);
    };
    expectHinge("1", false, false);
    surveyor.Back();

    surveyor.Check(kCurb);
    surveyor.Type({kCurbOffset, kRowEdit}, "0.5");
    surveyor.Type(kCurbHeight, "0.15");
    surveyor.Next();
    expectHinge("2", true, false);
    auto& wizard = dynamic_cast<CSlopeStakingWizardBaseClass&>(surveyor.Front());
    // The edge 3 m out at -3 % is 0.09 down; the second offset takes the cut hinge to (3.5, 0.06).
    EXPECT_NEAR(wizard.m_hinges.rightCut.x, 3.5, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightCut.y, 0.06, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightFill.x, 3.5, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightFill.y, 0.06, 1e-9);
    surveyor.Click(kPreviousHinge);
    expectHinge("1", false, true);
    EXPECT_NEAR(wizard.m_hinges.rightFill.x, 3, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightFill.y, -0.09, 1e-9);
    EXPECT_NEAR(wizard.m_hinges.rightCut.x, 3.5, 1e-9) << "the cut slope still starts from the second hinge";
    surveyor.Cancel();
  });
}

// The station page draws the section: the edge 3 m out at -3 %, the second offset's box 0.5 out and 0.15 up with
// its diagonal, a label at each hinge, and the slopes of 3 : 1 rising from the cut hinge and falling from the fill
// hinge. Below a millimetre the second offset draws no box and gives one hinge.
TEST_F(SlopeStaking, TheStationPageDrawsTheSectionWithTheSecondOffsetsBoxAndEachSlopeFromItsHinge) {
  constexpr ControlId kSlopeStaking{32864};
  constexpr ControlId kCurb{1273};
  constexpr ControlId kCurbOffset{898};
  constexpr ControlId kCurbHeight{900};
  constexpr ControlId kPreviousHinge{1368};
  constexpr ControlId kPreview{578};
  constexpr double kNear = 1e-9;
  const auto segmentJoins = [](const CPreviewLine& line, const CLocation& a, const CLocation& b) {
    const CLocation from = line.m_pSegment->GetStartLocation();
    const CLocation to = line.m_pSegment->GetEndLocation();
    return (from.HorizontalDistanceTo(a) < kNear && to.HorizontalDistanceTo(b) < kNear) ||
           (from.HorizontalDistanceTo(b) < kNear && to.HorizontalDistanceTo(a) < kNear);
  };
  StakeFromTheMenu(kSlopeStaking, kPickLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    surveyor.Check(kCurb);
    surveyor.Type({kCurbOffset, kRowEdit}, "0.5");
    surveyor.Type(kCurbHeight, "0.15");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type(kCutSlope, "3");
    surveyor.Type(kFillSlope, "3");
    surveyor.Click(kPreviousHinge);
    const auto& map = dynamic_cast<const CMapCtrl&>(*surveyor.Find(kPreview));
    const PreviewItems& items = map.GetPreviewItems();
    const CLocation edge(3, -0.09);
    const CLocation out(3.5, -0.09);
    const CLocation top(3.5, 0.06);
    const CLocation back(3, 0.06);
    for (const auto& [a, b] :
         {std::pair{CLocation(0, 0), edge}, {edge, out}, {out, top}, {top, back}, {back, edge}, {edge, top}}) {
      EXPECT_TRUE(std::ranges::any_of(items.lines, [&](const auto& line) { return segmentJoins(*line, a, b); }))
          << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
    const auto labelledAt = [&](const CLocation& where) {
      return std::ranges::count_if(items.locations, [&](const auto& item) {
        return !item->m_strLabel1.isEmpty() && item->m_location.HorizontalDistanceTo(where) < kNear;
      });
    };
    EXPECT_EQ(labelledAt(top), 1) << "the cut hinge";
    EXPECT_EQ(labelledAt(edge), 1) << "the fill hinge on the first hinge";
    const auto slopeFrom = [&](const CLocation& hinge, double direction) {
      return std::ranges::any_of(items.infiniteLines, [&](const auto& line) {
        return line->m_origin.HorizontalDistanceTo(hinge) < kNear && std::abs(line->m_dDirection - direction) < kNear;
      });
    };
    EXPECT_TRUE(slopeFrom(top, std::atan2(1.0, 3.0))) << "the cut slope rises outward from the top of the box";
    EXPECT_TRUE(slopeFrom(edge, std::atan2(-1.0, 3.0))) << "the fill slope falls outward from the edge";

    // A second offset under a millimetre each way is none.
    surveyor.Back();
    surveyor.Type({kCurbOffset, kRowEdit}, "0.0004");
    surveyor.Type(kCurbHeight, "0.0009");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    const PreviewItems& plain = dynamic_cast<const CMapCtrl&>(*surveyor.Find(kPreview)).GetPreviewItems();
    EXPECT_FALSE(std::ranges::any_of(plain.lines, [&](const auto& line) { return segmentJoins(*line, edge, out); }));
    EXPECT_EQ(std::ranges::count_if(plain.locations,
                                    [&](const auto& item) {
                                      return !item->m_strLabel1.isEmpty() &&
                                             item->m_location.HorizontalDistanceTo(edge) < kNear;
                                    }),
              1)
        << "both hinges on the edge, labelled once";
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
