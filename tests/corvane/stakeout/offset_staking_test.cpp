#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kOffsetStakingCommand{32863};
constexpr DialogId kPickLinePage{2070};
constexpr DialogId kSetupPage{2071};
constexpr DialogId kStationPage{2072};
constexpr DialogId kSolutionPage{1958};
constexpr DialogId kGunPage{1959};
constexpr ControlId kLeftWidth{1274};
constexpr ControlId kRightWidth{902};
constexpr ControlId kLeftSlope{905};
constexpr ControlId kRightSlope{907};
constexpr ControlId kStation{511};
constexpr ControlId kKindLabel{1310};
constexpr ControlId kKindLeft{1288};
constexpr ControlId kKindRight{1311};
constexpr ControlId kAutoAdvance{3924};
constexpr ControlId kInterval{520};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr TextId kNotOnLine{1619};
constexpr DialogId kResultsLayout{20573};
constexpr ControlId kResultList{539};

/// A kerb line of the job due north from A at 1010, 1020, 10 to B at 1010, 1120, 10.
class OffsetStaking : public StakeWizardTest {
 protected:
  OffsetStaking() {
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
    CPolyRecord kerb(PolyKind::Polyline);
    EXPECT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
    kerb.SetName("Kerb");
    EXPECT_TRUE(job.Polylines().SavePolyline(kerb));
    RememberedLine().ShareData(kerb);
    RememberedStakingValues().showResults = false;
  }

  /// Runs the wizard from its command under the script, which must close it.
  void StakeOffsets(const test::Surveyor::Script& script) {
    StakeFromTheMenu(kOffsetStakingCommand, kPickLinePage, script);
  }
  COffsetStakingWizard& Wizard() const { return dynamic_cast<COffsetStakingWizard&>(surveyor.Front()); }

  void GiveSection() {
    ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
    surveyor.Picture("offset_staking_line");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
    surveyor.Type(kLeftSlope, "-2");
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    surveyor.Picture("offset_staking_setup");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
  }

  /// `onStore` scripts the screens that the store brings.
  void StakeWithRodAt(const CLocation& rod, const std::function<void()>& onStore = {}) {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGunPage));
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
    if (onStore) onStore();
    surveyor.Click(kStore);
  }
};

TEST_F(OffsetStaking, TheEdgesOfASectionAreStakedAlongTheLineAndTheSectionIsRemembered) {
  RememberedStakingValues().showResults = true;
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type({kStation, kRowEdit}, "30");
    EXPECT_EQ(surveyor.Text(kKindLabel), "Left");
    surveyor.Picture("offset_staking_station");
    // The rod 0.02 above the left edge: 0.05 below the line and 0.04 above the right edge.
    StakeWithRodAt({1006.5, 1050, 9.95}, [&] {
      surveyor.Expect(kResultsLayout, [&] {
        const QStringList rows = surveyor.Entries(kResultList);
        for (const char* row : {"Staked", "left edge Cut", "Line Fill", "right edge Cut"}) {
          EXPECT_TRUE(rows.contains(row)) << row << " in " << rows.join('\n').toStdString();
        }
        surveyor.CloseWindow();
      });
    });
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Click(kKindRight);
    surveyor.Click(kKindRight);
    EXPECT_EQ(surveyor.Text(kKindLabel), "Right");
    surveyor.Next();
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1013, 1050, 9.91}, 1e-9));
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 30, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignOffset, -3.5, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 9.93, 1e-9);
  EXPECT_TRUE(job.Notes().contains("Offset Staking"));
  EXPECT_TRUE(job.Notes().contains("Line: Kerb"));
  EXPECT_NEAR(RememberedStakingValues().leftWidth, 3.5, 1e-9);
  EXPECT_NEAR(RememberedStakingValues().rightSlope, -0.03, 1e-9);
  EXPECT_EQ(StakeMemoryOfTheRun().offsetStake.pointKind, static_cast<int>(OffsetPointKind::RightEdge));
}

// The results open after a store that the Enter key may have made: Enter neither closes them nor presses a button.
TEST_F(OffsetStaking, TheResultsStayOpenUnderTheEnterKey) {
  RememberedStakingValues().showResults = true;
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type({kStation, kRowEdit}, "30");
    StakeWithRodAt({1006.5, 1050, 9.95}, [&] {
      surveyor.Expect(kResultsLayout, [&] {
        surveyor.Press(Qt::Key_Return);
        surveyor.Press(Qt::Key_Enter);
        EXPECT_TRUE(surveyor.IsOpen(kResultsLayout));
        surveyor.Press(Qt::Key_Escape);
        EXPECT_FALSE(surveyor.IsOpen(kResultsLayout));
      });
    });
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
}

TEST_F(OffsetStaking, ALineFromTheOccupiedPointIsOnlyReadAndTheSetupStays) {
  CPolyRecord fromStation(PolyKind::Polyline);
  ASSERT_EQ(fromStation.BuildFromText(job, "1,B"), PointListResult::Built);
  RememberedLine().ShareData(fromStation);
  StakeOffsets([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage)) << "the line is taken without a question";
    surveyor.Cancel();
  });
  const CurrentSetup& setup = job.GetCurrentSetup();
  ASSERT_TRUE(setup.HasOccupiedPoint()) << "the station setup is still in force";
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "1");
}

TEST_F(OffsetStaking, AutoAdvanceMovesAcrossTheSectionAfterEachStoredPoint) {
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Type(kInterval, "10");
    surveyor.Check(kAutoAdvance);
    StakeWithRodAt({1006.5, 1050, 9.93});
    test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kSolutionPage); });
    // From the left edge to the line point, seen from the left.
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1010, 1050, 10}, 1e-9));
    surveyor.Cancel();
  });
}

TEST_F(OffsetStaking, TheAutoAdvanceSettingsRefuseAnEndBeforeTheStartAndRememberThePatternOfAnAcceptedRange) {
  constexpr DialogId kAutoAdvanceDialog{21341};
  constexpr ControlId kAutoAdvanceSettings{3925};
  constexpr ControlId kPattern{3927};
  constexpr ControlId kEndStation{673};
  constexpr TextId kEndBeforeStart{7590};
  StakeOffsets([&] {
    GiveSection();
    // The line's own range, from 0 to 100, is offered.
    surveyor.Expect(kAutoAdvanceDialog, [&] {
      surveyor.Choose(kPattern, 2);
      const auto& settings = dynamic_cast<const CStakeoutAutoAdvance_NonRoad&>(surveyor.Front());
      EXPECT_EQ(settings.m_pattern, AutoAdvancePattern::AlongFromLeft) << "drawn at once";
      surveyor.Picture("auto_advance");
      surveyor.Type(kEndStation, "-10");
      surveyor.ExpectMessage(kEndBeforeStart);
      surveyor.Ok();
      EXPECT_EQ(RememberedStakingValues().autoAdvancePattern, 0) << "not for a range refused";
      surveyor.Type(kEndStation, "0");
      surveyor.Ok();
    });
    surveyor.Click(kAutoAdvanceSettings);
    surveyor.Cancel();
  });
  EXPECT_DOUBLE_EQ(StakeMemoryOfTheRun().offsetStake.autoAdvanceEnd, 0) << "an end at the start is a range";
  EXPECT_EQ(RememberedStakingValues().autoAdvancePattern, 2);
}

TEST_F(OffsetStaking, TheAutoAdvancePatternIsDrawnAsChosenWhileAStationAwaitsMending) {
  constexpr DialogId kAutoAdvanceDialog{21341};
  constexpr ControlId kAutoAdvanceSettings{3925};
  constexpr ControlId kPattern{3927};
  constexpr ControlId kStartStation{486};
  constexpr ControlId kEndStation{673};
  constexpr ControlId kMap{578};
  StakeOffsets([&] {
    GiveSection();
    surveyor.Expect(kAutoAdvanceDialog, [&] {
      surveyor.Type(kEndStation, "abc");
      surveyor.Choose(kPattern, 3);
      // The fourth pattern starts on the rightmost offset, 400 drawing units right of the line.
      const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_NE(map, nullptr);
      ASSERT_FALSE(map->GetPreviewItems().locations.empty());
      EXPECT_DOUBLE_EQ(map->GetPreviewItems().locations.front()->m_location.x, 400) << "the pattern chosen is drawn";
      surveyor.Type(kStartStation, "10");
      surveyor.Type(kEndStation, "90");
      surveyor.Ok();
    });
    surveyor.Click(kAutoAdvanceSettings);
    surveyor.Cancel();
  });
  EXPECT_EQ(RememberedStakingValues().autoAdvancePattern, 3);
  EXPECT_DOUBLE_EQ(StakeMemoryOfTheRun().offsetStake.autoAdvanceStart, 10);
  EXPECT_DOUBLE_EQ(StakeMemoryOfTheRun().offsetStake.autoAdvanceEnd, 90);
}

// With a curb beyond the edges the station page's section shows the chosen side alone, curb and all; the line point
// without an offset is seen with both sides.
TEST_F(OffsetStaking, WithACurbTheSectionViewTakesInTheChosenSide) {
  constexpr ControlId kCurb{1273};
  constexpr ControlId kCurbOffset{898};
  constexpr ControlId kCurbHeight{900};
  constexpr ControlId kStationPreview{578};
  StakeOffsets([&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
    surveyor.Next();
    surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Check(kCurb);
    surveyor.Type({kCurbOffset, kRowEdit}, "0.5");
    surveyor.Type(kCurbHeight, "0.15");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kStationPreview));
    ASSERT_TRUE(map);
    // The left curb back lies 4 m left of the line, the right edge 3 m right of it.
    for (int step = 0; step < 6 && Wizard().m_choice.kind != OffsetPointKind::LeftEdge; ++step)
      surveyor.Click(kKindLeft);
    ASSERT_EQ(Wizard().m_choice.kind, OffsetPointKind::LeftEdge);
    const WorldWindow left = map->GetViewExtents();
    EXPECT_LT(left.west, -4);
    EXPECT_LT(left.east, 3) << "the right side is out of view";
    surveyor.Click(kKindRight);
    ASSERT_EQ(Wizard().m_choice.kind, OffsetPointKind::LineFromLeft);
    const WorldWindow both = map->GetViewExtents();
    EXPECT_LT(both.west, -4);
    EXPECT_GT(both.east, 3.5);
    surveyor.Cancel();
  });
}

// The step is taken from a station the surveyor typed, so the station it could not reach is told from there.
TEST_F(OffsetStaking, AStepBeyondTheLineNamesTheStationItWouldReach) {
  constexpr ControlId kNextStation{994};
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type(kInterval, "10");
    surveyor.Type({kStation, kRowEdit}, "95");
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{2414}, FormatStation(105)));
    surveyor.Click(kNextStation);
    EXPECT_DOUBLE_EQ(Wizard().m_station, 95) << "the station stays";
    surveyor.Cancel();
  });
}

// The solution page shows where the target lies from the line: the line, its offset out to the target, and the
// target.
TEST_F(OffsetStaking, TheSolutionPageDrawsTheLineAndTheOffsetToTheTarget) {
  constexpr ControlId kSolutionMap{578};
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Picture("offset_staking_solution");
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSolutionMap));
    ASSERT_TRUE(map);
    const PreviewItems& drawn = map->GetPreviewItems();
    const CPolyRecord& staked = Wizard().m_line;
    EXPECT_TRUE(std::ranges::any_of(drawn.sets, [&](const auto& set) { return set->m_pSet == &staked; }))
        << "the line staked from";
    // The left edge 3.5 m left of the line at 0+30: out from the line point to the target.
    const auto offset = std::ranges::find_if(drawn.lines, [](const auto& drawnLine) {
      const CSegment& segment = *drawnLine->m_pSegment;
      return segment.GetStartLocation().HorizontalEquals({1010, 1050}) &&
             segment.GetEndLocation().HorizontalEquals({1006.5, 1050});
    });
    EXPECT_NE(offset, drawn.lines.end()) << "the offset from the line to the target";
    EXPECT_TRUE(std::ranges::any_of(drawn.locations, [](const auto& location) {
      return location->m_location.HorizontalEquals({1006.5, 1050});
    })) << "the target";
    surveyor.Cancel();
  });
}

TEST_F(OffsetStaking, AStationOffTheLineIsRefused) {
  StakeOffsets([&] {
    GiveSection();
    surveyor.Type({kStation, kRowEdit}, "130");
    surveyor.Click(kKindLeft);
    surveyor.ExpectMessage(kNotOnLine);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
}

// A cross slope steeper than 100 to 1 is no slope of a section: 1e308 % put the left edge 3.5e306 m above the line,
// and the stake was offered.
TEST_F(OffsetStaking, ASlopeBeyondAHundredToOneIsRefused) {
  const struct {
    const char* slope;
    double height;  // above the line at the left edge, 3.5 m out; none where refused
  } cases[] = {{"-2", -0.07}, {"10000", 350}, {"-10000%", -350}, {"10001", 0}, {"1e308", 0}, {"-1e308", 0}};
  for (const auto& [slope, height] : cases) {
    SCOPED_TRACE(slope);
    const bool refused = height == 0;
    StakeOffsets([&] {
      surveyor.Next();
      surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
      surveyor.Type(kLeftSlope, slope);
      if (refused) surveyor.ExpectMessage("Enter a value from -10,000.00 to 10,000.00.");
      surveyor.Next();
      EXPECT_EQ(surveyor.IsOpen(kStationPage), !refused);
      if (!refused) {
        surveyor.Type({kStation, kRowEdit}, "30");
        surveyor.Next();
        EXPECT_THAT(Wizard().m_designLocation, IsAt({1006.5, 1050, 10 + height}, 1e-9));
      }
      surveyor.Cancel();
    });
  }
}

// A section is staked only where it reaches a place on the earth: a right width of 1e8 m offered a stake 100,000 km
// east of the line, a left one was refused as a station not on the line, and a slope of 10,000 % over 1e6 m down left
// the point with no design elevation, all from a mistyped value.
TEST_F(OffsetStaking, ASectionReachingOffTheEarthIsRefusedSayingSo) {
  constexpr TextId kSectionOffTheEarth{22542};
  const struct {
    const char* side;
    const char* width;
    const char* slope;
    bool refused;
  } cases[] = {
      {"left", "100000", "-2", false},     {"right", "100000000", "-2", true}, {"left", "100000000", "-2", true},
      {"left", "1000000", "-10000", true}, {"left", "1000000", "10000", true}, {"left", "10000", "10000", false},
  };
  for (const auto& [side, width, slope, refused] : cases) {
    SCOPED_TRACE(testing::Message() << side << " " << width << " at " << slope);
    const bool right = std::string_view(side) == "right";
    StakeOffsets([&] {
      surveyor.Next();
      // The section is remembered from the run before: each side is given whole.
      surveyor.Type({kLeftWidth, kRowEdit}, right ? "3.5" : width);
      surveyor.Type(kLeftSlope, right ? "-2" : slope);
      surveyor.Type({kRightWidth, kRowEdit}, right ? width : "3");
      surveyor.Type(kRightSlope, right ? slope : "-2");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kStationPage));
      surveyor.Type({kStation, kRowEdit}, "30");
      // The kind is remembered as well: the edge of the side is chosen.
      const OffsetPointKind edge = right ? OffsetPointKind::RightEdge : OffsetPointKind::LeftEdge;
      for (int step = 0; step < 5 && Wizard().m_choice.kind != edge; ++step)
        surveyor.Click(right ? kKindRight : kKindLeft);
      ASSERT_EQ(Wizard().m_choice.kind, edge);
      if (refused) surveyor.ExpectMessage(kSectionOffTheEarth);
      surveyor.Next();
      EXPECT_EQ(surveyor.IsOpen(kStationPage), refused);
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
