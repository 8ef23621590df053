#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/stakeout/ui/pages/line_offset_setup.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"
#include "support/program/coded_screens.h"

namespace corvane {
namespace {

constexpr ControlId kLineAndOffset{33066};
constexpr ControlId kMethod{1118};
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kSecondPointEdit{538};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kLeftSide{640};
constexpr ControlId kHorizontalDistance{401};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kInOut{611};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kLeftRight{906};
constexpr ControlId kLeftRightCaption{903};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillCaption{896};
constexpr DialogId kSolutionPage{1958};
constexpr DialogId kStationPage{1984};
constexpr DialogId kMeasuringPage{1959};
constexpr TextId kStationOutside{2414};

/// A line due north from A, 10 m east and 20 m north of the station at 1000, 1000, 10.
class LineStaking : public StakeWizardTest {
 protected:
  LineStaking() {
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
  }

  /// Runs the wizard from its command under the script, which must close it.
  void StakeLine(const test::Surveyor::Script& script) {
    StakeFromTheMenu(kLineAndOffset, CStakeToLineAndOffsetSetup::kPageId, script);
  }
  CStakeLineAndOffsetWizard& Wizard() const { return dynamic_cast<CStakeLineAndOffsetWizard&>(surveyor.Front()); }

  void GiveLineFromPoints() {
    surveyor.Click(kMethod);  // From an existing line to one from points.
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "B");
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
  }

  void GiveStationAndOffset(const QString& station, const QString& offset) {
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, station);
    surveyor.Type({kOffset, kRowEdit}, offset);
    surveyor.Next();
  }
};

TEST_F(LineStaking, AStationAndOffsetFromPointsIsGuidedToAndStoredAsALineStake) {
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    // The design lies at 1012, 1050, right of the line by 2 at station 30.
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_EQ(surveyor.Text(kHorizontalDistance), "51.420 m");
    surveyor.Picture("stake_line_solution");
    surveyor.Next();
    // The rod at 1011.5, 1049 is 50.3314 from the station; the design's foot on that sight is 2588 / 50.3314 =
    // 51.4192 along it, so the rod must go out by 1.088, and the design lies 13 / 50.3314 = 0.258 to its right.
    KeyInShotTo({1011.5, 1049, 10.2});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kInOutCaption), "Out");
    EXPECT_EQ(surveyor.Text(kInOut), "1.088 m");
    EXPECT_EQ(surveyor.Text(kLeftRightCaption), "Right");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.258 m");
    EXPECT_EQ(surveyor.Text(kCutFillCaption), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.200 m");
    surveyor.Picture("stake_line_gun");
    surveyor.Click(kStore);
    // Back on the station page, one step on.
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+40.000");
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 30, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignOffset, 2, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignEasting, 1012, 1e-6);
  EXPECT_NEAR(stakes[0]->m_DesignNorthing, 1050, 1e-6);
  EXPECT_NEAR(stakes[0]->m_AsStakedStation, 29, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedOffset, 1.5, 1e-3);
  EXPECT_TRUE(job.Notes().contains("Line and Offset"));
}

// An instrument that shows the stakeout itself is given the line's station and offset: the design line names them,
// not a point staked before.
TEST_F(LineStaking, TheInstrumentStakingScreenNamesTheStationAndOffsetStaked) {
  instrument.SetCaps(InstCaps::ShowsStakeout);
  StakeMemoryOfTheRun().lastStakeTargetName = "7";
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    const QString target = Wizard().m_description;
    EXPECT_TRUE(target.startsWith("0+30.000")) << target.toStdString();
    surveyor.Expect(DialogId{20725}, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{2980}), target + ": N 1,050.000, E 1,012.000, elevation 10.000 m");
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("instrument_staking_line_%1").arg(size.width()));
      }
      surveyor.Cancel();
    });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasuringPage));
    surveyor.Cancel();
  });
}

// The station page steps on when it is left; going back takes the step back once, whichever page it starts from, so
// the page shows the station just staked again.
TEST_F(LineStaking, BackFromTheSolutionOrTheMeasuringPageShowsTheStationJustStaked) {
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+30.000");

    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasuringPage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+30.000");
    surveyor.Cancel();
  });
}

// Only the station-and-offset wizards step stations: a run cancelled on its measuring page leaves the next station
// proposed, and a Back in a point staking run in between does not take it back.
TEST_F(LineStaking, APointStakingRunLeavesTheNextStationOfACancelledLineRunAlone) {
  constexpr ControlId kStakePointList{32816};
  constexpr ControlId kJobPoint{610};
  constexpr int kMostPagesBefore = 2;
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasuringPage));
    surveyor.Cancel();
  });
  StakeFromTheMenu(kStakePointList, CStakePointListSetup::kPageId, [&] {
    surveyor.Type(kJobPoint, "B");
    for (int page = 0; page < kMostPagesBefore && !surveyor.IsOpen(kMeasuringPage); ++page) surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasuringPage));
    surveyor.Back();
    surveyor.Cancel();
  });
  StakeLine([&] {
    surveyor.Next();  // The line from A to B, as given last.
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+40.000");
    surveyor.Cancel();
  });
}

TEST_F(LineStaking, StoringWithoutAMeasurementAsksForThePointAndAnEmptyElevationIsUnset) {
  constexpr DialogId kStoreWithoutShot{2036};
  constexpr ControlId kName{559};
  constexpr ControlId kDescription{336};
  constexpr ControlId kElevation{385};
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    surveyor.Next();
    surveyor.Expect(kStoreWithoutShot, [&] {
      surveyor.Picture("store_point_no_shot");
      EXPECT_FALSE(surveyor.Text(kName).isEmpty()) << "a name is proposed";
      EXPECT_TRUE(surveyor.Text(kElevation).startsWith(FormatElevation(10))) << "the design's";
      surveyor.Type(kName, "7A");
      surveyor.Type(kDescription, "Kerb");
      surveyor.Type(kElevation, "");
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  // At the design, 2 right of the line at station 30.
  const CPointRecord& stored = job.Point("7A");
  EXPECT_THAT(stored.GetGridLocation(), IsAt({1012, 1050, kUnset}));
  EXPECT_EQ(stored.GetDescription(), "Kerb");
}

// The point stored without a measurement is a staked one: in a job with a feature library the stake settings, not
// the computed points' ones, tell whether its attributes are asked for.
TEST_F(LineStaking, StoringWithoutAMeasurementAsksForAttributesByTheStakeSettings) {
  constexpr DialogId kStoreWithoutShot{2036};
  constexpr ControlId kName{559};
  struct AnsweredPrompts : JobScreens {
    bool AskForPointDetails(CNewCogoPoint& point, const QString& /*title*/) override {
      askedAttributes = point.m_prompts.attributes;
      ++asked;
      return true;
    }
    int asked = 0;
    bool askedAttributes = false;
  } prompts;
  job.SetScreens(&prompts);
  ASSERT_TRUE(LoadFenceLibrary(job));
  const auto kept = std::pair{GetSettings().m_general, GetSettings().m_stake};
  GetSettings().m_general.promptDesc = GetSettings().m_general.promptLayer = false;
  GetSettings().m_general.promptStillPicture = false;
  for (const bool stakeAsks : {true, false}) {
    SCOPED_TRACE(stakeAsks);
    GetSettings().m_stake.promptAttr = stakeAsks;
    GetSettings().m_general.promptAttr = !stakeAsks;
    prompts.asked = 0;
    prompts.askedAttributes = false;
    const QString name = stakeAsks ? "7A" : "7B";
    StakeLine([&] {
      if (stakeAsks) {
        GiveLineFromPoints();
      } else {
        surveyor.Next();  // The line from A to B, as given last.
      }
      GiveStationAndOffset("30", "2");
      surveyor.Next();
      surveyor.Expect(kStoreWithoutShot, [&] {
        surveyor.Type(kName, name);
        surveyor.Ok();
      });
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    EXPECT_EQ(prompts.asked, stakeAsks ? 1 : 0);
    EXPECT_EQ(prompts.askedAttributes, stakeAsks);
    EXPECT_TRUE(job.GetPointDatabase().FindPointByName(name)) << "stored at the design";
  }
  std::tie(GetSettings().m_general, GetSettings().m_stake) = kept;
  job.SetScreens(nullptr);
}

// A line code keyed in the dialog asks for its attributes though no setting asks for them, and the point keeps them.
TEST_F(LineStaking, StoringWithoutAMeasurementALineCodeAsksForItsAttributes) {
  constexpr DialogId kStoreWithoutShot{2036};
  constexpr ControlId kName{559};
  constexpr ControlId kDescription{336};
  struct AnsweredPrompts : JobScreens {
    bool AskForPointDetails(CNewCogoPoint& point, const QString& /*title*/) override {
      askedAttributes = point.m_prompts.attributes;
      return true;
    }
    bool askedAttributes = false;
  };
  CodedScreens<AnsweredPrompts> coded;
  job.SetScreens(&coded);
  ASSERT_TRUE(LoadFenceLibrary(job));
  const auto kept = std::pair{GetSettings().m_general, GetSettings().m_stake};
  GetSettings().m_general.promptDesc = GetSettings().m_general.promptLayer = false;
  GetSettings().m_general.promptStillPicture = GetSettings().m_general.promptAttr = false;
  GetSettings().m_stake.promptAttr = false;
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    surveyor.Next();
    surveyor.Expect(kStoreWithoutShot, [&] {
      surveyor.Type(kName, "7C");
      surveyor.Type(kDescription, "FENCE st");
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  std::tie(GetSettings().m_general, GetSettings().m_stake) = kept;
  job.SetScreens(nullptr);

  EXPECT_TRUE(coded.askedAttributes);
  EXPECT_EQ(coded.edited.size(), 1);
  CKdlAttributeBuffer stored;
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes("7C", "FENCE", stored), 1);
  EXPECT_EQ(stored, coded.answer);
}

// While the rows take feature codes the row offers the code that a code row last gave, not the stake's description,
// which a switch to description mode gives back and the point then keeps.
TEST_F(LineStaking, StoringWithoutAMeasurementWhileTheRowsTakeCodesShowsTheStakeDescriptionOnlyAsADescription) {
  constexpr DialogId kStoreWithoutShot{2036};
  constexpr ControlId kName{559};
  constexpr ControlId kDescription{336};
  const test::ControlPath mode{kDescription, kRowOptionButton};
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  job.NextNames().lastFeatureCode = "FENCE";
  QString stakeDescription;
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    surveyor.Next();
    stakeDescription = Wizard().m_description;
    surveyor.Expect(kStoreWithoutShot, [&] {
      EXPECT_EQ(surveyor.Text(kDescription), "FENCE") << "the code row's own text";
      surveyor.Click(mode);
      EXPECT_EQ(surveyor.Text(kDescription), stakeDescription) << "the description row's";
      surveyor.Type(kName, "7D");
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  job.NextNames().lastFeatureCode.clear();
  ASSERT_FALSE(stakeDescription.isEmpty());
  EXPECT_EQ(job.Point("7D").GetDescription(), stakeDescription);
}

// A code keyed for a stake stored without a measurement is the one the rows go on with, as after a measured point: the
// next stake's dialog offers it.
TEST_F(LineStaking, ACodeKeyedForAStakeStoredWithoutAMeasurementIsOfferedNext) {
  constexpr DialogId kStoreWithoutShot{2036};
  constexpr ControlId kName{559};
  constexpr ControlId kDescription{336};
  struct AnsweredPrompts : JobScreens {
    bool AskForPointDetails(CNewCogoPoint& /*point*/, const QString& /*title*/) override { return true; }
  } answered;
  job.SetScreens(&answered);
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  job.NextNames().lastFeatureCode = "FENCE";
  StakeLine([&] {
    GiveLineFromPoints();
    const struct {
      const char* station;
      const char* offered;
      const char* typed;
    } stakes[] = {{"30", "FENCE", "WALL"}, {"40", "WALL", "KERB"}};
    for (const auto& stake : stakes) {
      GiveStationAndOffset(stake.station, "2");
      surveyor.Next();
      surveyor.Expect(kStoreWithoutShot, [&] {
        EXPECT_EQ(surveyor.Text(kDescription), stake.offered) << stake.station;
        surveyor.Type(kDescription, stake.typed);
        surveyor.Type(kName, QString("S") + stake.station);
        surveyor.Ok();
      });
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  EXPECT_EQ(job.NextNames().lastFeatureCode, "KERB");
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  job.NextNames().lastFeatureCode.clear();
  EXPECT_NE(job.GetPointDatabase().FindPointByName("S40"), nullptr);
}

TEST_F(LineStaking, ALineFromPointsGrowsToAStationBeyondIt) {
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("120", "0");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_NEAR(Wizard().m_designLocation.y, 1140, 1e-6);
    EXPECT_NEAR(Wizard().m_line.GetEndStation(), 120, 1e-6);
    surveyor.Cancel();
  });
}

// A line along an azimuth is 100 m long from its start station; a station beyond it extends it, and the offset lies
// right of travel: along azimuth 90 from A, station 1050 with offset 2 is 50 m east of A and 2 m south.
TEST_F(LineStaking, ALineAlongAnAzimuthRunsAHundredMetresFromItsStartStation) {
  StakeLine([&] {
    surveyor.Click(kMethod);
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Click({kSecondPoint, kRowOptionButton});
    surveyor.Type({kSecondPoint, PointOrDirectionRow::kDirectionEdit}, "90");
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_NEAR(Wizard().m_line.GetStartStation(), 1000, 1e-9);
    EXPECT_NEAR(Wizard().m_line.GetEndStation(), 1100, 1e-9);
    GiveStationAndOffset("1050", "2");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1060, 1018, 10}, 1e-6));
    surveyor.Back();
    GiveStationAndOffset("1130", "0");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1140, 1020, 10}, 1e-6));
    EXPECT_NEAR(Wizard().m_line.GetEndStation(), 1130, 1e-6);
    surveyor.Cancel();
  });
}

// The solution page's map shows the station, the line and the design with room to spare round them.
TEST_F(LineStaking, TheSolutionMapLeavesRoomRoundTheStationTheLineAndTheDesign) {
  constexpr ControlId kMap{578};
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    ExpectZoomedToItsPreviewsWithRoom(kMap);
    surveyor.Cancel();
  });
}

// The line that a computation on a line used last is the one that the stakeout offers: here the station and offset
// of a point from a line built from the list A,B.
TEST_F(LineStaking, TheLineThatAComputationUsedLastIsOffered) {
  constexpr ControlId kStationOffsetCommand{33109};
  constexpr DialogId kSolutionDialog{1898};
  constexpr DialogId kPointList{1896};
  constexpr ControlId kPointListText{539};
  constexpr ControlId kBuildFromList{649};
  constexpr ControlId kLine{1255};
  constexpr ControlId kPoint{631};
  constexpr ControlId kSolve{475};
  job.AddPoint("P", {1015, 1050, 10});
  CommandTable cogo;
  RegisterCogoCommands(cogo);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kPointList, [&] {
      surveyor.Type(kPointListText, "A,B");
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kBuildFromList);
    surveyor.Click({kLine, kRowMenuButton});
    surveyor.Type({kPoint, kRowEdit}, "P");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  ASSERT_TRUE(cogo.Run(kStationOffsetCommand));
  StakeLine([&] {
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    const CPolyRecord& line = Wizard().m_line;
    EXPECT_NEAR(line.GetLength(), 100, 1e-9);
    EXPECT_TRUE(line.GetVertexLocation(0).HorizontalEquals({1010, 1020, 10}));
    surveyor.Cancel();
  });
}

TEST_F(LineStaking, OnALineOfTheJobTheStationMustLieOnIt) {
  CPolyRecord kerb(PolyKind::Polyline);
  ASSERT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
  ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
  RememberedLine().ShareData(kerb);
  StakeLine([&] {
    surveyor.Next();
    surveyor.ExpectMessage(FormatResourceStringValue(kStationOutside, FormatStation(105)));
    GiveStationAndOffset("105", "0");
    EXPECT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Check({kOffset, kLeftSide});
    GiveStationAndOffset("100.0005", "1");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_NEAR(Wizard().m_designLocation.x, 1009, 1e-6);
    surveyor.Cancel();
  });
}

// A step that stops at a junction is taken back to the station picked, not by a whole increment.
TEST_F(LineStaking, BackAfterAStepStoppedAtAJunctionShowsTheStationJustStaked) {
  constexpr ControlId kIncrement{520};
  job.AddPoint("C", {1110, 1120, 10});
  CPolyRecord kerb(PolyKind::Polyline);
  ASSERT_EQ(kerb.BuildFromText(job, "A,B,C"), PointListResult::Built);
  ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
  RememberedLine().ShareData(kerb);
  GetSettings().m_stake.junctions = true;
  StakeLine([&] {
    surveyor.Next();
    surveyor.Type(kIncrement, "20");
    GiveStationAndOffset("90", "0");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_NEAR(StakeMemoryOfTheRun().stationStepping.nextStation, 100, 1e-9);
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+90.000");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(LineStaking, TheCircleZeroedOnTheDesignDirectionLastsOnlyAsLongAsTheWizard) {
  constexpr ControlId kZeroCircle{696};
  constexpr ControlId kTurnAngle{323};
  constexpr TextId kAskToReorient{2976};
  StakeLine([&] {
    GiveLineFromPoints();
    GiveStationAndOffset("30", "2");
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_NE(surveyor.Text(kTurnAngle), "0°00'00\"");
    surveyor.ExpectMessage(kAskToReorient, DialogResult::Yes);
    surveyor.Click(kZeroCircle);
    // The manual instrument's circle is the surveyor's to set: the setup alone changes, with nothing left over.
    EXPECT_EQ(surveyor.Text(kTurnAngle), "0°00'00\"");
    EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
    surveyor.Back();
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kTurnAngle), "0°00'00\"") << "the design now lies at zero";
    surveyor.Click(kZeroCircle);  // asked once in a run of the wizard
    surveyor.Cancel();
  });
  EXPECT_FALSE(job.GetCurrentSetup().IsBacksightKnown()) << "the setup ends with the wizard";
}

TEST_F(LineStaking, ThePointsOfALineMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kMap{469};
  constexpr ControlId kSnappingTool{33098};
  StakeLine([&] {
    surveyor.Click(kMethod);
    for (const ControlId row : {kStartPoint, kSecondPoint}) {
      surveyor.Expect(kPicker, [&] {
        EXPECT_NE(surveyor.Find({kMap, kSnappingTool}), nullptr) << static_cast<int>(row);
        surveyor.Cancel();
      });
      surveyor.Click({row, kRowMapButton});
    }
    surveyor.Cancel();
  });
}

TEST_F(LineStaking, ASecondPointOnTheStartPointMakesNoLine) {
  constexpr TextId kSecondOnStart{1141};
  job.AddPoint("C", {1010.0009, 1020, 10});
  job.AddPoint("D", {1010.0011, 1020, 10});
  StakeLine([&] {
    surveyor.Click(kMethod);
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "C");
    surveyor.ExpectMessage(kSecondOnStart);
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "D");
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// An alignment is staked by its stations only when its profile starts where its plan does, to the millimetre; a
// line of no length gives no stations at all.
TEST_F(LineStaking, AnAlignmentWhoseProfileStartsElsewhereOrALineOfNoLengthIsRefused) {
  const QString profileElsewhere = LoadResourceString(TextId{7825});
  const QString tooShort = LoadResourceString(TextId{1778});
  struct Case {
    double profileStart;
    double length;
    const QString* refusal;
  };
  for (const Case& each : {Case{0.0009, 100, nullptr}, Case{0.001, 100, &profileElsewhere}, Case{0, 0, &tooShort}}) {
    CPolyRecord alignment(PolyKind::Alignment);
    alignment.SetStartLocation({1010, 1020, 10});
    alignment.AppendAlignmentSegment(
        std::make_unique<CLineSegment>(CLocation{1010, 1020, 10}, CLocation{1010, 1020 + each.length, 10}));
    alignment.AppendAlignmentSegment(
        std::make_unique<CVerticalLineSegment>(CLocation{0, 0, 10}, CLocation{100, 0, 12}));
    alignment.GetFirstVerticalSegment()->SetStations({each.profileStart, each.profileStart + 100});
    ASSERT_TRUE(alignment.IsAlignmentRecord());
    ASSERT_NEAR(alignment.GetFirstVerticalSegment()->GetStartStation() - alignment.GetFirstSegment()->GetStartStation(),
                each.profileStart, 1e-12);
    RememberedLine().ShareData(alignment);
    StakeLine([&] {
      if (each.refusal) surveyor.ExpectMessage(*each.refusal);
      surveyor.Next();
      EXPECT_EQ(surveyor.IsOpen(kStationPage), each.refusal == nullptr) << each.profileStart;
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
