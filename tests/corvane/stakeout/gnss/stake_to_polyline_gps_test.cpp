#include "corvane/stakeout/ui/polyline/stake_to_polyline_gps.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kStakedName{538};
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kStartStation{555};
constexpr ControlId kStore{478};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSide{906};
constexpr ControlId kCutFillLabel{1182};
constexpr ControlId kCutFill{909};
constexpr ControlId kFirstDirectionLabel{1109};
constexpr ControlId kFirstDirection{1112};
constexpr ControlId kSecondDirectionLabel{904};
constexpr ControlId kSecondDirection{612};

/// A line due east from A to B, 2 m south of the rover, climbing 2 m over its 40 m from station 100; the rover stands
/// 10 m along it, where the line lies 0.5 m below the rover.
class GnssPolylineStaking : public GnssStaking {
 protected:
  GnssPolylineStaking() {
    const CLocation here = RoverGrid();
    job.AddPoint("A", here.Add({-10, -2, -1}));
    job.AddPoint("B", here.Add({30, -2, 1}));
    StakeMemoryOfTheRun().stakeLine.kind = 1;
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }

  void SetUpStraightLine() {
    surveyor.Type(kStartPoint, "A");
    surveyor.Type(kSecondPoint, "B");
    surveyor.Type(kStartStation, "100");
    surveyor.Next();
  }
};

TEST_F(GnssPolylineStaking, TheRoversStationOffsetAndCutAreShownAndItsStakeKeepsThem) {
  constexpr ControlId kStakeToPolyline{32817};
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  const auto wizard = [&]() -> CStakeToPolylineGpsWizard& {
    return dynamic_cast<CStakeToPolylineGpsWizard&>(surveyor.Front());
  };
  // The quick start left the base as the last point; the staked point is not proposed under the next base's name.
  job.AddPoint("BASE_1", RoverGrid().Add({30, 30, 0}));
  GetJobDocument()->NextNames().currentPoint = "BASE_1";
  QString proposed;
  surveyor.Expect(CStakeToPolylineSetup::kPageId, [&] {
    SetUpStraightLine();
    ASSERT_EQ(wizard().GetCurrentPageId(), CStakeToPolylineGps::kPageId);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    EXPECT_EQ(surveyor.Text(kStation), "1+10.000");
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2, kWithUnit));
    EXPECT_EQ(surveyor.Text(kSide), "Left of the line");
    EXPECT_EQ(surveyor.Text(kCutFillLabel), "Cut:");
    EXPECT_EQ(surveyor.Text(kCutFill), FormatVerticalDistance(0.5, kWithUnit));
    // The line point lies due south.
    EXPECT_EQ(surveyor.Text(kFirstDirectionLabel), "Go south");
    EXPECT_EQ(surveyor.Text(kFirstDirection), FormatDistance(2, kWithUnit));
    EXPECT_EQ(surveyor.Text(kSecondDirectionLabel), "Go east");
    EXPECT_EQ(surveyor.Text(kSecondDirection), FormatDistance(0, kWithUnit));
    surveyor.Picture("stake_to_polyline_gps");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] {
      proposed = surveyor.Text(kStakedName);
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
  EXPECT_EQ(proposed, "1");
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 110, 0.001);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, -2, 0.001) << "left of the line is negative";
  EXPECT_NEAR(stakes.front()->m_DesignElevation, RoverGrid().z - 0.5, 0.001);
}

// With the line 12,341 km from the rover, its station, offset and the moves to it, tens of millions of feet, read on
// one line each with their unit on the smallest screen as on the usual one, on the page of a receiver with a level
// bubble as on the page of one without.
TEST_F(GnssPolylineStaking, MovesOfMillionsOfFeetKeepTheirUnitOnTheirLineOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  const CLocation far = RoverGrid().Add({-4'497'288.647, -12'341'275.263, 631.496});
  job.AddPoint("FA", far);
  job.AddPoint("FB", far.Add({9'000'000, 0, 0}));
  for (const bool bubble : {false, true}) {
    SCOPED_TRACE(bubble ? "with a level bubble" : "without a level bubble");
    rover->m_hasBubble = bubble;
    StakeMemoryOfTheRun().stakeLine.kind = 1;  // keyed from two points, whatever the run before remembered
    CStakeToPolylineGpsWizard wizard(JobHandle(job, GetSettings()));
    surveyor.Run(wizard, [&] {
      surveyor.Type(kStartPoint, "FA");
      surveyor.Type(kSecondPoint, "FB");
      surveyor.Type(kStartStation, "100");
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(bubble ? CStakeToPolylineGps::kBubblePageId : CStakeToPolylineGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
      ExpectValuesOnOneLineAtEverySize(surveyor, {kStation, kOffset, kCutFill, kFirstDirection, kSecondDirection},
                                       bubble ? "stake_to_polyline_gps_far_bubble" : "stake_to_polyline_gps_far");
      EXPECT_TRUE(surveyor.Text(kOffset).startsWith("40,489,")) << surveyor.Text(kOffset).toStdString();
      surveyor.CloseWindow();
    });
  }
}

// With the automatic accept on, an occupation that has run its time stores the staked point by itself, under the name
// given as it started, and the page goes back to navigating.
TEST_F(GnssPolylineStaking, AnOccupationThatMeetsItsCriteriaStoresTheStakeByItself) {
  constexpr ControlId kStakeToPolyline{32817};
  constexpr ControlId kMeasureMode{1175};
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 2;
  criteria.autoAccept = true;
  rover->m_surveys = true;
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  const auto stakes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>(); };
  surveyor.Expect(CStakeToPolylineSetup::kPageId, [&] {
    SetUpStraightLine();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    surveyor.Expect(kStakedPointPrompt, [&] {
      surveyor.Type(kStakedName, "S1");
      surveyor.Ok();
    });
    surveyor.Click(kMeasureMode);
    EXPECT_EQ(rover->m_started.m_siteName, "S1");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !stakes().empty(); })) << "the occupation stored nothing";
    EXPECT_EQ(surveyor.Text(kMeasureMode), "Navigate");
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
  ASSERT_EQ(stakes().size(), 1u);
  EXPECT_NEAR(stakes().front()->m_DesignStation, 110, 0.001);
  EXPECT_NEAR(stakes().front()->m_DesignOffset, -2, 0.001);
  const CPointRecord& staked = job.Point("S1");
  EXPECT_EQ(staked.GetDescription(), "Staked at station: 1+10.000 left " + FormatDistance(2));
}

// Beside a base, an occupation that must run its time counts down on the store button, which says Accept again once
// the page navigates.
TEST_F(GnssPolylineStaking, TheStoreButtonCountsDownTheOccupationsEpochs) {
  constexpr ControlId kStakeToPolyline{32817};
  constexpr ControlId kMeasureMode{1175};
  constexpr int kEpochs = 1000;
  SetUpABaseAndADuration(kEpochs);
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(CStakeToPolylineSetup::kPageId, [&] {
    SetUpStraightLine();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    ExpectTheStoreButtonToSayAccept(kStore);
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kMeasureMode);
    ExpectTheStoreButtonToCountDown(kStore, kEpochs);
    surveyor.Picture("stake_to_polyline_gps_occupying");
    surveyor.Click(kMeasureMode);
    ExpectTheStoreButtonToSayAccept(kStore);
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().empty());
}

TEST_F(GnssPolylineStaking, TheLevelBubbleTellsWhenThePoleLeans) {
  constexpr ControlId kStakeToPolyline{32817};
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  rover->m_hasBubble = true;
  surveyor.Expect(CStakeToPolylineSetup::kPageId, [&] {
    SetUpStraightLine();
    ASSERT_TRUE(surveyor.IsOpen(CStakeToPolylineGps::kBubblePageId));
    ExpectTheBubbleToFollowThePole();
    surveyor.Picture("stake_to_polyline_gps_bubble");
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
}

// When the receiver loses its fix the page no longer guides from where the rover last stood: the station, offset,
// moves and coordinates go back to "---" and the map shows the line without a rod, until the fix comes back.
TEST_F(GnssPolylineStaking, WithoutAFixThePageDropsTheRodAndItsGuidance) {
  constexpr ControlId kStakeToPolyline{32817};
  constexpr ControlId kMap{578};
  constexpr ControlId kFirstValue{380};
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  const auto rodsOnMap = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    EXPECT_NE(map, nullptr);
    return map ? map->GetPreviewItems().locations.size() : 0u;
  };
  surveyor.Expect(CStakeToPolylineSetup::kPageId, [&] {
    SetUpStraightLine();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    ASSERT_EQ(surveyor.Text(kStation), "1+10.000");
    ASSERT_EQ(rodsOnMap(), 1u);
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsEnabled(kStore); }));
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) == "---"; }));
    EXPECT_EQ(surveyor.Text(kOffset), "---");
    EXPECT_EQ(surveyor.Text(kFirstDirection), "---");
    EXPECT_EQ(surveyor.Text(kCutFill), "");
    EXPECT_EQ(surveyor.Text(kFirstValue), "---");
    EXPECT_EQ(rodsOnMap(), 0u) << "no rod where the rover last stood";
    rover->m_solution = SolutionType::Fixed;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) == "1+10.000"; }))
        << "the fix back, the guidance comes back";
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return rodsOnMap() == 1u; }));
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
}

}  // namespace
}  // namespace corvane
