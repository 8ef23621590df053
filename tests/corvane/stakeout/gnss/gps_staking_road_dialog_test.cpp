#include "corvane/stakeout/ui/gnss/gps_staking_road_dialog.h"

#include <QScopedValueRollback>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/slope/slope_staking_gps.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr ControlId kSectionView{1335};
constexpr ControlId kReference{1160};
constexpr ControlId kStakeRoad{32917};
constexpr ControlId kRoadSlopeStaking{32920};
constexpr DialogId kPickRoadPage{2111};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStation{511};
constexpr ControlId kPointRight{1369};
constexpr ControlId kAccept{606};
constexpr ControlId kVerticalResult{909};

/// The sample road moved so that the rover stands 3 m right of its centreline at station 50, and 0.3 above the
/// centreline's design.
class GpsRoadStaking : public GnssStaking {
 protected:
  GpsRoadStaking() {
    const CLocation here = RoverGrid();
    CSurveyFileRecordLnxRoad road = sample::StraightRoad("Main");
    const double east = here.x - 3;
    const double north = here.y - 50;
    road.m_HAL_StartPoint = {.north = north, .east = east};
    road.m_horizontalElements[0].m_StartCoordinate = {.north = north, .east = east};
    road.m_horizontalElements[0].m_EndCoordinate = {.north = north + 200, .east = east};
    const double rise = here.z - 0.3 - 100;
    for (CSurveyFileLnxVertAlignSeg& point : road.m_verticalElements) point.m_IntersectionPoint.elevation += rise;
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
    // The road is the current one, with no station to start from; each test chooses its template point from the
    // centreline.
    GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Main"));
    GetJobRoads(job).RememberRoadStation(kUnset, kUnset);
    centreline = {here.x - 3, here.y, here.z - 0.3};
    RegisterStakeoutCommands(commands);
  }

  /// Runs the command as its tile does, under the script, which works the wizard from its road page.
  void StakeFromTheMenu(ControlId command, const ::test::Surveyor::Script& script) {
    surveyor.Expect(kPickRoadPage, script);
    commands.Run(command);
  }

  /// On the road page: the road, and the edge of pavement to the right at station 50, whose GNSS staking screen the
  /// script works.
  void StakeRightEdgeAtFifty(const ::test::Surveyor::Script& script) {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    surveyor.Expect(CGpsStakingRoadDlg::kLayout, script);
    surveyor.Next();
  }

  [[nodiscard]] const CStakeWizardBaseClass& Wizard() const {
    return dynamic_cast<const CStakeWizardBaseClass&>(surveyor.Front());
  }

  CommandTable commands;

  CLocation centreline;
};

TEST_F(GpsRoadStaking, TheScreenShowsTheSectionWithTheTargetAndTheRover) {
  // The edge of pavement, 3.5 right and 0.07 below the centreline.
  const CLocation design{centreline.x + 3.5, centreline.y, centreline.z - 0.07};
  // The profiles of other screens are exaggerated five times; this section keeps its true scale.
  const QScopedValueRollback exaggerated(GetMapViewState().profileExaggeration, 5.0);
  StakeFromTheMenu(kStakeRoad, [&] {
    StakeRightEdgeAtFifty([&] {
      EXPECT_FALSE(surveyor.IsVisible(kReference));
      ASSERT_TRUE(surveyor.IsVisible(kSectionView));
      const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSectionView));
      ASSERT_NE(section, nullptr);
      EXPECT_TRUE(section->IsProfileView());
      EXPECT_EQ(section->GetExaggeration(), 1.0);
      const auto drawn = [&](const CLocation& where) {
        const PreviewItems& items = section->GetPreviewItems();
        return std::ranges::any_of(
            items.locations, [&](const auto& item) { return item->m_location.HorizontalDistanceTo(where) < 0.01; });
      };
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return drawn({3, 0.3}); })) << "the rover, 0.37 above the target";
      EXPECT_TRUE(drawn({3.5, -0.07})) << "the target";
      ASSERT_FALSE(section->GetPreviewItems().anchorTexts.empty());
      EXPECT_EQ(section->GetPreviewItems().anchorTexts.front().m_text, "Station " + FormatStation(50));
      // Each position redraws the section afresh; at the quickened pace a loaded machine might never finish one.
      Clock::SetSpeed(1);
      ::test::Surveyor::WaitUntil([section] { return section->IsUpToDate(); });
      surveyor.Picture("gnss_road_staking");
      // Each move reads whole on one line with its unit, also on the smallest screen.
      surveyor.Resize({480, 560});
      surveyor.Picture("gnss_road_staking_480");
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      for (const ControlId move : {ControlId{1104}, ControlId{1105}, kVerticalResult}) {
        const QWidget& value = surveyor.Find(move)->Widget();
        EXPECT_LT(value.height(), 2 * value.fontMetrics().lineSpacing())
            << "\"" << surveyor.Text(move).toStdString() << "\" breaks over two lines";
      }
      surveyor.Cancel();
    });
    EXPECT_THAT(Wizard().m_designLocation, IsAt(design, 1e-6));
    surveyor.Cancel();
  });
}

TEST_F(GpsRoadStaking, TheRoverStandsInTheSectionAsFarAcrossAsItIsFromTheStakedStation) {
  // The same road moved 200 m south: the rover stands 3 m right of where the centre line would be at 250, past the
  // road's end at 200, and the section at 50 shows it 3 m right, whatever lies between.
  const CLocation here = RoverGrid();
  CSurveyFileRecordLnxRoad far = sample::StraightRoad("Far");
  const double east = here.x - 3;
  const double north = here.y - 250;
  far.m_HAL_StartPoint = {.north = north, .east = east};
  far.m_horizontalElements[0].m_StartCoordinate = {.north = north, .east = east};
  far.m_horizontalElements[0].m_EndCoordinate = {.north = north + 200, .east = east};
  for (CSurveyFileLnxVertAlignSeg& point : far.m_verticalElements)
    point.m_IntersectionPoint.elevation += here.z - 100.3;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(far), true));
  StakeFromTheMenu(kStakeRoad, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Far");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    surveyor.Expect(CGpsStakingRoadDlg::kLayout, [&] {
      const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSectionView));
      ASSERT_NE(section, nullptr);
      const auto drawnAcross = [&](double offset) {
        return std::ranges::any_of(section->GetPreviewItems().locations,
                                   [&](const auto& item) { return std::abs(item->m_location.x - offset) < 0.01; });
      };
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return drawnAcross(3); })) << "the rover, 3 m right";
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
}

// On a road with a station equation the section names the staked station as the road page shows it, in its zone.
TEST_F(GpsRoadStaking, OnARoadWithAStationEquationTheSectionNamesTheStationInItsZone) {
  // Placed as the fixture's road is.
  CSurveyFileRecordLnxRoad zoned = sample::StraightRoad("Zoned", centreline.Add({0, -50, 0}));
  // From 20 on the road is stationed from 1000: the point 50 m along is 1030 in the second zone.
  zoned.m_stationEquations = {{.m_BackStation = 20, .m_AheadStation = 1000, .m_InternalStation = 20}};
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(zoned), true));
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Zoned"));
  const QString shown = FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 50);
  ASSERT_EQ(shown, FormatStation(1030) + ":2");
  StakeFromTheMenu(kStakeRoad, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Zoned");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    surveyor.Type({kStation, kRowEdit}, shown);
    surveyor.Click(kPointRight);
    surveyor.Expect(CGpsStakingRoadDlg::kLayout, [&] {
      const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSectionView));
      ASSERT_NE(section, nullptr);
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !section->GetPreviewItems().anchorTexts.empty(); }));
      EXPECT_EQ(section->GetPreviewItems().anchorTexts.front().m_text, "Station " + shown);
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        ::test::Surveyor::WaitUntil([section] { return section->IsUpToDate(); });
        surveyor.Picture(QString("gnss_road_staking_zone_%1").arg(size.width()));
      }
      surveyor.Cancel();
    });
    surveyor.Next();
    EXPECT_THAT(Wizard().m_designLocation, IsAt(centreline.Add({3.5, 0, -0.07}), 1e-6)) << "50 m along the road";
    surveyor.Cancel();
  });
}

// A station is typed with a zone the road has: zone 0 or -1 was taken as no zone and staked wherever the station
// lies, here 10+30 in the second zone; zones past the road's are refused as well.
TEST_F(GpsRoadStaking, AStationTypedInAZoneTheRoadDoesNotHaveIsRefused) {
  constexpr TextId kStationNotInZone{3226};
  CSurveyFileRecordLnxRoad zoned = sample::StraightRoad("Zoned", centreline.Add({0, -50, 0}));
  zoned.m_stationEquations = {{.m_BackStation = 20, .m_AheadStation = 1000, .m_InternalStation = 20}};
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(zoned), true));
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Zoned"));
  StakeFromTheMenu(kStakeRoad, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Zoned");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    for (const char* zone : {":0", ":-1", ":1", ":3", ":99"}) {
      SCOPED_TRACE(zone);
      surveyor.Type({kStation, kRowEdit}, FormatStation(1030) + zone);
      surveyor.ExpectMessage(kStationNotInZone);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    }
    surveyor.Cancel();
  });
}

TEST_F(GpsRoadStaking, WithoutAProfileOrADesignElevationTheScreenShowsThePlan) {
  // The road's plan without its profile: the edge of pavement has no elevation, so a section has nothing to stand
  // on, and the design point, the centreline's point at 50 and the rover are shown where they lie.
  const CLocation here = RoverGrid();
  CSurveyFileRecordLnxRoad flat = sample::StraightRoad("Flat");
  const double east = here.x - 3;
  const double north = here.y - 50;
  flat.m_HAL_StartPoint = {.north = north, .east = east};
  flat.m_horizontalElements[0].m_StartCoordinate = {.north = north, .east = east};
  flat.m_horizontalElements[0].m_EndCoordinate = {.north = north + 200, .east = east};
  flat.m_verticalElements.clear();
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(flat), true));
  StakeFromTheMenu(kStakeRoad, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Flat");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    surveyor.Expect(CGpsStakingRoadDlg::kLayout, [&] {
      const auto* view = dynamic_cast<const CMapCtrl*>(surveyor.Find(kSectionView));
      ASSERT_NE(view, nullptr);
      const auto drawnAt = [&](double x, double y) {
        return std::ranges::any_of(view->GetPreviewItems().locations, [&](const auto& item) {
          return item->m_location.HorizontalDistanceTo({x, y}) < 0.01;
        });
      };
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return drawnAt(here.x, here.y); })) << "the rover";
      EXPECT_TRUE(drawnAt(here.x + 0.5, here.y)) << "the design point, 3.5 right of the centreline";
      EXPECT_TRUE(drawnAt(here.x - 3, here.y)) << "the centreline at 50";
      EXPECT_TRUE(view->GetPreviewItems().infiniteLines.empty()) << "no section: no centreline across it";
      EXPECT_FALSE(view->IsProfileView()) << "a plan";
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("gnss_road_staking_plan_%1").arg(size.width()));
      }
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
}

TEST_F(GpsRoadStaking, RoadStakingWithTheReceiverGoesFromTheRoadPageToTheGnssStakePage) {
  StakeFromTheMenu(kStakeRoad, [&] {
    // The GNSS stake page guides on the screen with the road's section.
    StakeRightEdgeAtFifty([&] {
      EXPECT_TRUE(surveyor.IsVisible(kSectionView));
      surveyor.Cancel();
    });
    EXPECT_EQ(Wizard().GetCurrentPageId(), CStakeGunGps::kPageId);
    EXPECT_THAT(Wizard().m_designLocation, IsAt({centreline.x + 3.5, centreline.y, centreline.z - 0.07}, 1e-6));
    surveyor.Cancel();
  });
}

// With the receiver the road page's setup button is named for the antenna, in its caption and its tip, and sets the
// rover antenna's height.
TEST_F(GpsRoadStaking, TheRoadPagesSetupButtonIsNamedForTheAntennaAndSetsItsHeight) {
  constexpr ControlId kSetupButton{334};
  constexpr DialogId kAntennaHeightDialog{1974};
  constexpr ControlId kHeight{1450};
  StakeFromTheMenu(kStakeRoad, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(TextId{3275}));
    EXPECT_EQ(surveyor.Tip(kSetupButton), LoadResourceString(TextId{3275}));
    surveyor.Expect(kAntennaHeightDialog, [&] {
      surveyor.Type(kHeight, "1.65");
      surveyor.Ok();
    });
    surveyor.Click(kSetupButton);
    EXPECT_TRUE(surveyor.IsOpen(CStakeRoad::kPageId));
    surveyor.Cancel();
  });
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(ActiveReceiver(), antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.65, 1e-9);
}

TEST_F(GpsRoadStaking, RoadSlopeStakingWithTheReceiverSolvesTheRoverAgainstTheTemplatesSlopes) {
  StakeFromTheMenu(kRoadSlopeStaking, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Next();
    ASSERT_EQ(Wizard().GetCurrentPageId(), CSlopeStakingGps::kPageId);
    // The rover 3 m right and 0.3 above the centreline stands inside the shoulder's edge, 4.5 out: nothing to stake.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    EXPECT_EQ(surveyor.Text(ControlId{1413}), "Right Cut slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "---");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
