#include "corvane/stakeout/ui/slope/slope_staking_gps.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr ControlId kLeftWidth{1274};
constexpr ControlId kRightWidth{902};
constexpr ControlId kLeftSlope{905};
constexpr ControlId kRightSlope{907};
constexpr ControlId kStation{511};
constexpr ControlId kCutSlope{1318};
constexpr ControlId kFillSlope{609};
constexpr ControlId kAccept{606};
constexpr ControlId kVerticalResult{909};
constexpr ControlId kVerticalCaption{1331};
constexpr ControlId kCatchDistance{1326};
constexpr ControlId kStore{1373};
constexpr TextId kNoStakedPosition{2505};
constexpr ControlId kOccupy{1175};

/// A line due north past the rover, 6 m west of it and half a metre below: the rover stands 6 m right of it at
/// station 20.
class GnssSlopeStaking : public GnssStaking {
 protected:
  GnssSlopeStaking() {
    const CLocation here = RoverGrid();
    job.AddPoint("A", here.Add({-6, -20, -0.5}));
    job.AddPoint("B", here.Add({-6, 80, -0.5}));
    CPolyRecord line(PolyKind::Polyline);
    EXPECT_EQ(line.BuildFromText(job, "A,B"), PointListResult::Built);
    line.SetName("Toe");
    EXPECT_TRUE(job.Polylines().SavePolyline(line));
    RememberedLine().ShareData(line);
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }

  /// Runs slope staking from its tile: the line's template and station are filled in, 3.5 m at -2% on the left and
  /// 3 m at -3% on the right with 2:1 cut and 3:1 fill slopes at station 20, and the script works the wizard from its
  /// GNSS page on.
  void StakeTheLine(const ::test::Surveyor::Script& script) {
    constexpr ControlId kSlopeStaking{32864};
    constexpr DialogId kPickLinePage{2070};
    CommandTable commands;
    RegisterStakeoutCommands(commands);
    surveyor.Expect(kPickLinePage, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{334}), "Antenna height") << "the receiver's antenna, not a setup";
      surveyor.Next();
      surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
      surveyor.Type(kLeftSlope, "-2");
      surveyor.Type({kRightWidth, kRowEdit}, "3");
      surveyor.Type(kRightSlope, "-3");
      surveyor.Next();
      EXPECT_EQ(surveyor.Text(ControlId{334}), "Antenna height") << "the receiver's antenna, not a setup";
      surveyor.Type({kStation, kRowEdit}, "20");
      surveyor.Type(kCutSlope, "2");
      surveyor.Type(kFillSlope, "3");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingGps::kPageId));
      script();
    });
    commands.Run(kSlopeStaking);
  }
};

TEST_F(GnssSlopeStaking, TheAcceptedPositionIsSolvedForTheCatchPointAndStoredAsASlopeStake) {
  const auto wizard = [&]() -> CSlopeStakingGpsWizard& {
    return dynamic_cast<CSlopeStakingGpsWizard&>(surveyor.Front());
  };
  StakeTheLine([&] {
    surveyor.ExpectMessage(kNoStakedPosition);
    surveyor.Next();
    // The 2:1 cut slope from the right edge, 3 out and 0.09 down, is at 1.41 under the rover, 0.91 above it.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Fill on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.910 m");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "1.820 m");
    surveyor.Picture("slope_staking_gps");
    surveyor.Next();
    ASSERT_EQ(wizard().GetCurrentPageId(), CSlopeStakingStore::kPageId);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 20, 1e-9);
  EXPECT_EQ(stakes[0]->m_Side, StakeSide::Right);
  EXPECT_NEAR(stakes[0]->m_HorizontalToHinge, 3, 1e-3);
}

// With the line 12,341 km from the rover, the cut or fill and the distance to the catch point, millions of feet, read
// on one line each with their unit on the smallest screen as on the usual one.
TEST_F(GnssSlopeStaking, ValuesOfMillionsOfFeetKeepTheirUnitOnTheirLineOnTheSmallestScreen) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  const CLocation far = RoverGrid().Add({-4'497'288.647, -12'341'275.263, 631.496});
  job.AddPoint("FA", far);
  job.AddPoint("FB", far.Add({0, 100, 0}));
  CPolyRecord line(PolyKind::Polyline);
  ASSERT_EQ(line.BuildFromText(job, "FA,FB"), PointListResult::Built);
  line.SetName("Far");
  ASSERT_TRUE(job.Polylines().SavePolyline(line));
  RememberedLine().ShareData(line);
  StakeTheLine([&] {
    surveyor.ExpectMessage(kNoStakedPosition);
    surveyor.Next();
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    ExpectValuesOnOneLineAtEverySize(surveyor, {kVerticalResult, kCatchDistance}, "slope_staking_gps_far");
    EXPECT_GT(surveyor.Text(kCatchDistance).size(), 14) << surveyor.Text(kCatchDistance).toStdString();
    surveyor.Cancel();
  });
}

// When the fix is lost the views no longer show the rod where it last stood; the accepted rod and its solution stay.
TEST_F(GnssSlopeStaking, WithoutAFixTheViewsDropTheLiveRodAndKeepTheAcceptedOne) {
  constexpr ControlId kView{1118};
  constexpr ControlId kSectionMap{1335};
  constexpr ControlId kPlanMap{1336};
  constexpr IconId kLiveRod{297};
  constexpr IconId kAcceptedBesideLive{21444};
  const auto shows = [&](ControlId id, IconId icon) {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(id));
    EXPECT_NE(map, nullptr);
    const PreviewItems& items = map->GetPreviewItems();
    return std::ranges::count_if(items.locations, [&](const auto& shown) { return shown->m_icon == icon; });
  };
  StakeTheLine([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    ASSERT_EQ(surveyor.Text(kVerticalResult), "0.910 m");
    // The rover steps on: the section shows it beside the accepted rod.
    PlaceRoverAt(RoverGrid().Add({1, 0, 0}));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return shows(kSectionMap, kLiveRod) == 1; }));
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.IsEnabled(kAccept); }));
    ExpectThePositionButtonToSayNoPosition();
    EXPECT_EQ(shows(kSectionMap, kLiveRod), 0);
    surveyor.Click(kView);
    ASSERT_EQ(surveyor.Text(kView), "Plan");
    EXPECT_EQ(shows(kPlanMap, kLiveRod), 1) << "the accepted rod alone, drawn as the rod";
    EXPECT_EQ(shows(kPlanMap, kAcceptedBesideLive), 0);
    EXPECT_EQ(surveyor.Text(kVerticalResult), "0.910 m");
    surveyor.Cancel();
  });
}

// The page reads the rover four times a second also where it gives no 5 Hz output, so that the rod follows the
// surveyor onto the catch point: positions come under half a second apart, where reads once a second never do.
TEST_F(GnssSlopeStaking, ThePageFollowsTheRoverFourTimesASecondAlsoWithoutFiveHz) {
  const ::test::FastClock clock(5);
  StakeTheLine([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    EXPECT_LT(ShortestTimeBetweenPositionsShown(8), std::chrono::milliseconds(500));
    surveyor.Cancel();
  });
}

// A receiver whose reads fail puts the position button into its waiting state, where the page said it was waiting
// for a position.
TEST_F(GnssSlopeStaking, AReceiverWhoseReadsFailIsToldOnThePositionButton) {
  constexpr ControlId kPosition{662};
  const QString waiting = LoadResourceString(TextId{2725});
  StakeTheLine([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    const QString solution = surveyor.Text(kPosition);
    rover->m_answer = rtkReceiverError::Failed;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition).startsWith(waiting); }))
        << "the position button says " << surveyor.Text(kPosition).toStdString();
    EXPECT_FALSE(surveyor.IsEnabled(kAccept));
    rover->m_answer = rtkReceiverError::Ok;
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPosition) == solution; }));
    surveyor.Cancel();
  });
}

// With a receiver the third view shows the rod's coordinates, and is named after them in the surveyor's order.
TEST_F(GnssSlopeStaking, TheValuesViewIsNamedAfterTheCoordinatesItShows) {
  constexpr ControlId kView{1118};
  StakeTheLine([&] {
    EXPECT_EQ(surveyor.Text(kView), "Section");
    surveyor.Click(kView);
    EXPECT_EQ(surveyor.Text(kView), "Plan");
    surveyor.Click(kView);
    EXPECT_EQ(surveyor.Text(kView), "Northing, easting, elevation");
    surveyor.Cancel();
  });
}

TEST_F(GnssSlopeStaking, OnARoadTheCutSlopeRisesFromTheFarSideOfTheDitch) {
  constexpr DialogId kPickRoadPage{2111};
  constexpr ControlId kRoadChoice{1432};
  constexpr ControlId kRoadList{4075};
  constexpr ControlId kFromHinge{913};
  constexpr ControlId kRoadSlopeStaking{32920};
  // The sample road with a 2 m cut ditch, placed so that the rover stands 10 right of station 50 and 3 above it:
  // the 2:1 cut slope starts 2 m beyond the shoulder's edge (4.5 out, 0.11 down) and is at 1.64 under the rover.
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Ditched", RoverGrid().Add({-10, -50, -3}));
  road.m_templates[0].m_SideSlopeCutDitchWidth = 2;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Ditched");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(ControlId{334}), "Antenna") << "the receiver's antenna, not a setup";
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    EXPECT_EQ(surveyor.Text(kVerticalCaption), "Cut on slope:");
    EXPECT_EQ(surveyor.Text(kVerticalResult), "1.360 m");
    EXPECT_EQ(surveyor.Text(kCatchDistance), "2.720 m");
    EXPECT_EQ(surveyor.Text(kFromHinge), "5.500/2.000 m");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingStore::kPageId));
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  commands.Run(kRoadSlopeStaking);
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, RoverGrid().z - 1.36, 1e-6);
  EXPECT_NEAR(stakes[0]->m_HorizontalToHinge, 3.5, 1e-6);
}

// With a receiver the offset stake is staked on the GNSS stake page: 2 m beyond the catch point across the line, to
// the right of a line due north, at the catch point's elevation.
TEST_F(GnssSlopeStaking, TheOffsetStakeIsStakedWithTheReceiverBeyondTheCatchPoint) {
  constexpr ControlId kOffsetStakeDistance{1372};
  constexpr ControlId kOffsetStake{475};
  const auto wizard = [&]() -> CSlopeStakingGpsWizard& {
    return dynamic_cast<CSlopeStakingGpsWizard&>(surveyor.Front());
  };
  const CLocation rover = RoverGrid();
  StakeTheLine([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); }));
    surveyor.Click(kAccept);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingStore::kPageId));
    surveyor.Click(kStore);
    surveyor.Type({kOffsetStakeDistance, kRowEdit}, "2");
    const CSlopeStakingGpsWizard& staking = wizard();
    // The GNSS stake page guides on the receiver's staking screen.
    surveyor.Expect(DialogId{2016}, [&] {
      EXPECT_EQ(staking.GetCurrentPageId(), CStakeGunGps::kPageId);
      EXPECT_EQ(staking.m_designPoint, nullptr);
      EXPECT_NEAR(staking.m_designLocation.x, rover.x + 2, 1e-6);
      EXPECT_NEAR(staking.m_designLocation.y, rover.y, 1e-6);
      EXPECT_NEAR(staking.m_designLocation.z, rover.z, 1e-6);
      EXPECT_EQ(staking.m_target.m_kind, StakeTargetKind::SlopeStakeWithReference);
      EXPECT_NEAR(staking.m_target.m_referenceOffset, 2, 1e-12);
      EXPECT_NEAR(staking.m_target.m_horizontalToHinge, 3 + 2, 1e-3) << "the catch point's 3 from the edge and 2 more";
      EXPECT_TRUE(staking.m_description.startsWith("Reference stake")) << staking.m_description.toStdString();
      surveyor.Cancel();
    });
    surveyor.Click(kOffsetStake);
    surveyor.Cancel();
  });
}

// A catch point occupied as OCC2 and stored as CP2: the job's note names the stored point first and the occupation's
// name after it, as the point slope store's note does.
TEST_F(GnssSlopeStaking, ACatchPointStoredUnderAnotherNameThanItsOccupationIsNotedUnderBoth) {
  constexpr DialogId kOccupation{1932};
  constexpr DialogId kStakePointPrompt{2030};
  constexpr ControlId kPromptedName{538};
  constexpr ControlId kAcceptOccupation{807};
  constexpr ControlId kPointName{1371};
  constexpr TextId kStoreUnderOccupiedName{2089};
  rover->m_surveys = true;
  StakeTheLine([&] {
    surveyor.Expect(kStakePointPrompt, [&] {
      surveyor.Type(kPromptedName, "OCC2");
      surveyor.Ok();
    });
    surveyor.Expect(kOccupation, [&] {
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAcceptOccupation); }));
      surveyor.Click(kAcceptOccupation);
    });
    surveyor.Click(kOccupy);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingStore::kPageId));
    surveyor.Type(kPointName, "CP2");
    surveyor.ExpectMessage(FormatResourceToString(kStoreUnderOccupiedName, QString("OCC2"), QString("CP2")),
                           DialogResult::No);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_NE(job.GetPointDatabase().FindPointByName("CP2"), nullptr);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("OCC2"), nullptr);
  EXPECT_TRUE(job.Notes().contains("The staked point CP2 was occupied as OCC2."))
      << job.Notes().join(" | ").toStdString();
}

TEST_F(GnssSlopeStaking, AnOccupationIsNotProposedUnderABasesName) {
  // After the quick start stored the base, the next free name after it is another base's name; the numbering starts
  // again after 1, as GNSS collection does.
  StoreQuickStartBase();
  rover->m_surveys = true;
  QString proposed;
  StakeTheLine([&] {
    proposed = ProposedStakePointName([&] { surveyor.Click(kOccupy); });
    surveyor.Cancel();
  });
  EXPECT_EQ(proposed, "2");
}

// A picture taken for an occupied point goes with that point only: the next occupation's prompt starts without it.
TEST_F(GnssSlopeStaking, APictureTakenForAnOccupiedPointIsNotOfferedForTheNext) {
  constexpr DialogId kOccupation{1932};
  constexpr DialogId kStakePointPrompt{2030};
  constexpr ControlId kPictures{1473};
  constexpr ControlId kAttach{3831};
  constexpr ControlId kPictureList{3358};
  constexpr DialogId kFileDialog{15000};
  constexpr ControlId kFileName{15003};
  rover->m_surveys = true;
  GetSettings().m_stake.promptStillPicture = true;
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath();
  const QString camera = ::test::WriteFile("Camera/IMG_0001.jpg", "jpeg");
  StakeTheLine([&] {
    surveyor.Expect(kStakePointPrompt, [&] {
      surveyor.Expect(kFileDialog, [&] {
        surveyor.Type(kFileName, QDir(folder).relativeFilePath(camera));
        surveyor.Ok();
      });
      surveyor.Click({kPictures, kAttach});
      ASSERT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList{"IMG_0001"});
      surveyor.Ok();
    });
    surveyor.Expect(kOccupation, [&] {
      constexpr ControlId kAcceptOccupation{807};
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAcceptOccupation); }));
      surveyor.Click(kAcceptOccupation);
    });
    surveyor.Click(kOccupy);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingStore::kPageId));
    surveyor.Click(kStore);
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingGps::kPageId));
    surveyor.Expect(kStakePointPrompt, [&] {
      EXPECT_THAT(surveyor.Entries({kPictures, kPictureList}), testing::Not(testing::Contains("IMG_0001")));
      surveyor.Cancel();
    });
    surveyor.Click(kOccupy);
    surveyor.Cancel();
  });
  GetSettings().m_stake.promptStillPicture = false;
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>().size(), 1u);
}

// An occupation averages at the receiver's own rate; once it is over the rod is followed five times a second again.
TEST_F(GnssSlopeStaking, AfterAnOccupationTheRoverGivesFivePositionsASecondAgain) {
  constexpr DialogId kOccupation{1932};
  rover->m_hasFiveHz = true;
  StakeTheLine([&] {
    EXPECT_TRUE(rover->m_fiveHz);
    surveyor.Expect(kOccupation, [&] {
      EXPECT_FALSE(rover->m_fiveHz);
      surveyor.Cancel();
    });
    surveyor.Click(kOccupy);
    EXPECT_TRUE(rover->m_fiveHz);
    surveyor.Cancel();
  });
}

// A rover that does not measure points itself asks for no name: the occupation labels the rod on its map under the
// name it proposes.
TEST_F(GnssSlopeStaking, AnOccupationWithoutAPromptLabelsTheRodWithTheNextNameAfterOne) {
  constexpr DialogId kOccupation{1932};
  StoreQuickStartBase();
  job.m_lastPointName = "BASE_1";
  QString label;
  StakeTheLine([&] {
    surveyor.Expect(kOccupation, [&] {
      label = dynamic_cast<CGpsDataOccupy&>(surveyor.Front()).m_pointName;
      surveyor.Cancel();
    });
    surveyor.Click(kOccupy);
    surveyor.Cancel();
  });
  EXPECT_EQ(label, "2");
}

// The page measures with the antenna that the receiver carries: one set for another receiver, found on coming back to
// the page, ends the staking; so does an occupation given up once the receiver is gone. Nothing is staked.
TEST_F(GnssSlopeStaking, AReceiverWithAnotherAntennaOrLostDuringAnOccupationEndsTheStaking) {
  constexpr DialogId kOccupation{1932};
  StakeTheLine([&] {
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(CSlopeStakingPickStation::kPageId));
    CAntenna foreign;
    foreign.SetUnknownAntenna(2);
    foreign.m_brand = "another receiver";
    ASSERT_EQ(rtkSetReceiverAntenna(ActiveReceiver(), foreign), rtkReceiverError::Ok);
    surveyor.Next();
  });
  EXPECT_FALSE(surveyor.IsOpen(CSlopeStakingGps::kPageId));
  EXPECT_FALSE(surveyor.IsOpen(CSlopeStakingPickStation::kPageId));

  CAntenna own;
  own.SetUnknownAntenna(2);
  own.m_brand = rtkGetSerialNumber(ActiveReceiver());
  ASSERT_EQ(rtkSetReceiverAntenna(ActiveReceiver(), own), rtkReceiverError::Ok);
  StakeTheLine([&] {
    surveyor.Expect(kOccupation, [&] {
      rtkCloseCom(ActiveReceiver());
      surveyor.Cancel();
    });
    surveyor.Click(kOccupy);
  });
  EXPECT_FALSE(surveyor.IsOpen(CSlopeStakingGps::kPageId));
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutSlopeStake>().empty());
}

}  // namespace
}  // namespace corvane
