#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QWidget>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/ui/save_job_as.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/map/ui/preview_dialog.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "jobfile/records/stakeout_records.h"
#include "stake_wizard_fixture.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

constexpr DialogId kPickRoadPage{2111};
constexpr DialogId kRoadPage{2118};
constexpr DialogId kSolutionPage{1958};
constexpr DialogId kGunPage{1959};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStation{511};
constexpr ControlId kInterval{520};
constexpr ControlId kAutoAdvance{3924};
constexpr ControlId kPointLabel{1396};
constexpr ControlId kKinds{487};
constexpr ControlId kHorizontalOffsetOn{500};
constexpr ControlId kHorizontalOffset{668};
constexpr ControlId kVerticalOffsetOn{501};
constexpr ControlId kVerticalOffset{669};
constexpr ControlId kNextStation{994};
constexpr ControlId kPointLeft{1368};
constexpr ControlId kPointRight{1369};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr DialogId kResultsLayout{20573};
constexpr ControlId kResultList{539};
constexpr TextId kStationOffTheRoad{2081};
constexpr TextId kOffsetCrossesCentreline{1780};

QString Text(unsigned id) {
  return framework::LoadResourceString(TextId{id});
}

/// The rows of a result list, their label and value joined by "|".
QStringList ResultRows(const test::Surveyor& surveyor) {
  QStringList rows;
  auto* widget = dynamic_cast<QWidget*>(surveyor.Find(kResultList));
  auto* view = widget ? qobject_cast<QAbstractItemView*>(widget) : nullptr;
  if (!view && widget) view = widget->findChild<QAbstractItemView*>();
  const QAbstractItemModel* model = view ? view->model() : nullptr;
  for (int row = 0; model && row < model->rowCount(); ++row) {
    rows += model->index(row, 0).data().toString() + '|' + model->index(row, 1).data().toString();
  }
  return rows;
}

/// The sample road, due north from 1000, 5000 and level at 100 to station 100, with a station beside it at
/// 1020, 5040, 101 oriented on grid north.
class RoadStaking : public StakeWizardTest {
 protected:
  RoadStaking() {
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
    RememberedStakingValues().showResults = false;
  }

  void PickRoad(const QString& name = "Main") {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    surveyor.Choose({kRoadChoice, kRoadList}, name);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
  }

  /// From the road page through the solution page to a measurement of the rod, and its store.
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

  [[nodiscard]] std::vector<CSurveyFileRecordStakeoutLine*> Stakes() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  }

  /// Runs the wizard from its command under the script, which must close it.
  void StakeRoad(const test::Surveyor::Script& script) {
    constexpr ControlId kStakeRoadCommand{32917};
    StakeFromTheMenu(kStakeRoadCommand, kPickRoadPage, script);
  }
  CStakeRoadWizard& Wizard() const { return dynamic_cast<CStakeRoadWizard&>(surveyor.Front()); }
};

TEST_F(RoadStaking, ATemplatePointIsStakedAsALineStakeOfTheRoadAndTheRoadIsNotedOnce) {
  RememberedStakingValues().showResults = true;
  StakeRoad([&] {
    PickRoad();
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 0));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 1: EP");
    const auto* preview = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{1335}));
    ASSERT_NE(preview, nullptr);
    // The edge's offset and elevation stand in the section's corner, where a narrow screen does not cut them.
    ASSERT_EQ(preview->GetPreviewItems().anchorTexts.size(), 1U);
    EXPECT_EQ(preview->GetPreviewItems().anchorTexts.front().m_text,
              "#1 Offset:" + FormatDistance(3.5) + "\nElevation:" + FormatElevation(99.93));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      test::Surveyor::WaitUntil([preview] { return preview->IsUpToDate(); });
      surveyor.Picture(QString("stake_road_%1").arg(size.width()));
    }
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003.5, 5050, 99.93}, 1e-6));
    // The rod 0.2 high on the edge of pavement: 0.13 above the centreline, and 0.24 above the shoulder's edge.
    StakeWithRodAt({1003.5, 5050, 100.13}, [&] {
      surveyor.Expect(kResultsLayout, [&] {
        const QStringList rows = ResultRows(surveyor);
        surveyor.Picture("stake_road_results");
        for (const char* row : {"Staked|Segment #1 (Right)", "Name|EP", "Left #2|SH", "Cut|0.240", "Centre Cut|0.130",
                                "Right #1|EP", "Cut|0.200"}) {
          EXPECT_TRUE(rows.contains(row)) << row << " in " << rows.join('\n').toStdString();
        }
        surveyor.CloseWindow();
      });
    });
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Click(kPointRight);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 2: SH");
    StakeWithRodAt({1004.5, 5050, 99.89}, [&] { surveyor.Expect(kResultsLayout, [&] { surveyor.CloseWindow(); }); });
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = Stakes();
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 50, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignOffset, 3.5, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 99.93, 1e-9);
  EXPECT_NEAR(stakes[0]->m_AsStakedOffset, 3.5, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedStation, 50, 1e-3);
  EXPECT_EQ(stakes[0]->m_DesignLineId, GetJobRoads(job).FindNamed("Main")->GetRecordDbId());
  EXPECT_NEAR(stakes[1]->m_DesignOffset, 4.5, 1e-9);
  EXPECT_EQ(job.Notes().count(Text(2653)), 1);
  EXPECT_EQ(job.Notes().count("Road: Main"), 1);
}

TEST_F(RoadStaking, ATypedStationShowsItsOwnKindsAndTheSolutionPageNamesItsStationAndPoint) {
  constexpr ControlId kCaption1{1001};
  constexpr ControlId kValue1{622};
  constexpr ControlId kCaption2{1002};
  constexpr ControlId kValue2{336};
  constexpr ControlId kLineStationValue{511};
  StakeRoad([&] {
    EXPECT_EQ(surveyor.Title(), Text(2653)) << "the road is picked under the command's own title";
    PickRoad();
    ASSERT_EQ(surveyor.Text(kKinds), "(XS,RS,T,VPI)") << "the road's start";
    // A typed station shows its own kinds: none between the cross sections, and one on them.
    surveyor.Type({kStation, kRowEdit}, "60");
    EXPECT_EQ(surveyor.Text(kKinds), "");
    surveyor.Type({kStation, kRowEdit}, "50");
    EXPECT_EQ(surveyor.Text(kKinds), "(XS)");
    surveyor.Click(kPointRight);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_TRUE(surveyor.IsVisible(kValue1));
    EXPECT_TRUE(surveyor.IsVisible(kValue2));
    EXPECT_FALSE(surveyor.IsVisible(kLineStationValue));
    EXPECT_EQ(surveyor.Text(kCaption1), Text(2314));
    EXPECT_EQ(surveyor.Text(kValue1), FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 50) + "  XS Line");
    EXPECT_EQ(surveyor.Text(kCaption2), Text(1487));
    EXPECT_EQ(surveyor.Text(kValue2), "EP right");
    surveyor.Cancel();
  });
}

TEST_F(RoadStaking, TheNextStationButtonStopsAtKeyStationsOnTheWay) {
  StakeRoad([&] {
    PickRoad();
    surveyor.Type(kInterval, "30");
    surveyor.Type({kStation, kRowEdit}, "90");
    // The profile's grade changes at 100, between 90 and 120.
    std::vector<QString> stations;
    for (int i = 0; i < 3; ++i) {
      surveyor.Click(kNextStation);
      stations.push_back(surveyor.Text({kStation, kRowEdit}));
      if (i == 0) EXPECT_TRUE(surveyor.Text(kKinds).contains("VPI"));
    }
    EXPECT_EQ(stations, (std::vector<QString>{FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 100),
                                              FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 120),
                                              FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 150)}));
    surveyor.Cancel();
  });
}

TEST_F(RoadStaking, AutoAdvanceGoesAcrossTheSectionStraightToTheMeasuringPage) {
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Type(kInterval, "25");
    surveyor.Check(kAutoAdvance);
    surveyor.Click(kPointLeft);
    surveyor.Click(kPointLeft);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Left 2: SH");
    StakeWithRodAt({995.5, 5050, 99.89});
    // Stored: the next point to the right follows at once on the solution page.
    test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kSolutionPage); });
    EXPECT_THAT(Wizard().m_designLocation, IsAt({996.5, 5050, 99.93}, 1e-6));
    surveyor.Cancel();
  });
}

// A step past the road's end, an interval that would list more stations than a road may have, and a target on the
// occupied point are each refused with their message, and the page stays.
TEST_F(RoadStaking, TheRoadPageRefusesAStepOffTheRoadATooFineIntervalAndATargetOnTheStation) {
  constexpr TextId kStepOffTheRoad{2660};
  constexpr TextId kIntervalTooFine{7589};
  constexpr TextId kTargetOnStation{2972};
  job.AddPoint("CL", {1000, 5100, 100});
  job.Occupy("CL", "STN");
  const test::SoundRecorder sounds;
  StakeRoad([&] {
    PickRoad();
    const CRoadRecord* road = GetJobRoads(job).CurrentRoad();
    surveyor.Type({kStation, kRowEdit}, "190");
    surveyor.Click(kNextStation);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStationWithZone(road, 200));
    surveyor.ExpectMessage(FormatResourceStringValue(kStepOffTheRoad, FormatStationWithZone(road, 225)));
    surveyor.Click(kNextStation);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStationWithZone(road, 200));
    // 200 m over 10,000 stations needs at least 0.02 m between them.
    surveyor.Type(kInterval, "0.01");
    surveyor.ExpectMessage(kIntervalTooFine);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    EXPECT_EQ(sounds.Count(framework::FeedbackSound::Error), 1);
    surveyor.Type(kInterval, "25");
    // The centreline at 100 is the occupied point.
    surveyor.Type({kStation, kRowEdit}, "100");
    surveyor.ExpectMessage(kTargetOnStation);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Cancel();
  });
}

TEST_F(RoadStaking, OffsetsAreCheckedAndRemembered) {
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "250");
    surveyor.ExpectMessage(kStationOffTheRoad);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    surveyor.Check(kHorizontalOffsetOn);
    surveyor.Type({kHorizontalOffset, kRowEdit}, "-4");
    surveyor.ExpectMessage(FormatResourceStringValue(kOffsetCrossesCentreline, FormatDistance(-3.5)));
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kRoadPage));
    // Half a metre out from the edge of pavement, and half a metre down.
    surveyor.Type({kHorizontalOffset, kRowEdit}, "0.5");
    surveyor.Check(kVerticalOffsetOn);
    surveyor.Type(kVerticalOffset, "0.5");
    surveyor.Next();
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1004, 5050, 99.41}, 1e-6));
    EXPECT_TRUE(surveyor.IsOpen(kSolutionPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(StakeMemoryOfTheRun().roadStake.horizontalOffsetOn) << "the offsets are remembered";
  EXPECT_NEAR(StakeMemoryOfTheRun().roadStake.verticalOffset, 0.5, 1e-9);
}

// A vertical offset still to be mended does not hold the point where it is: the label follows the arrows, and the
// stake point follows once the offset reads.
TEST_F(RoadStaking, ThePointMovesWhileAnOffsetAwaitsMending) {
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Check(kVerticalOffsetOn);
    surveyor.Type(kVerticalOffset, "abc");
    surveyor.Click(kPointRight);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 1: EP");
    surveyor.Click(kPointRight);
    surveyor.Click(kPointLeft);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 1: EP");
    surveyor.Type(kVerticalOffset, "0.5");
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003.5, 5050, 99.43}, 1e-6))
        << "the edge of pavement, half a metre down";
    surveyor.Cancel();
  });
}

// The solution page's map shows the station and the point to stake with room to spare round them.
TEST_F(RoadStaking, TheSolutionMapLeavesRoomRoundTheStationAndTheTarget) {
  constexpr ControlId kMap{578};
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    ExpectZoomedToItsPreviewsWithRoom(kMap);
    surveyor.Cancel();
  });
}

// The road page's cross-section and the auto-advance drawing show their previews with room to spare round them.
TEST_F(RoadStaking, TheSectionAndTheAutoAdvanceDrawingLeaveRoomRoundWhatTheyShow) {
  constexpr ControlId kSection{1335};
  constexpr ControlId kAutoAdvanceSettings{3925};
  constexpr DialogId kAutoAdvanceDialog{21341};
  constexpr ControlId kPatternMap{578};
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    ExpectZoomedToItsPreviewsWithRoom(kSection);
    surveyor.Expect(kAutoAdvanceDialog, [&] {
      ExpectZoomedToItsPreviewsWithRoom(kPatternMap);
      surveyor.Cancel();
    });
    surveyor.Click(kAutoAdvanceSettings);
    surveyor.Cancel();
  });
}

// The cross-section is drawn across and up, not in plan: its larger view shows the section alone, with no north
// arrow, none of the job's points and no zoom to one of them.
TEST_F(RoadStaking, TheSectionsLargerViewIsNoPlan) {
  constexpr ControlId kSection{1335};
  constexpr DialogId kLargerView{1865};
  constexpr ControlId kLargerMap{469};
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    bool opened = false;
    surveyor.Expect(kLargerView, [&] {
      opened = true;
      const auto& larger = dynamic_cast<CPreviewDialog&>(surveyor.Front()).GetMap();
      EXPECT_FALSE(larger.ShowsNorthArrow());
      EXPECT_FALSE(larger.GetShowJobData());
      EXPECT_FALSE(surveyor.IsVisible({kLargerMap, map_tools::kZoomToPoint}));
      EXPECT_FALSE(larger.GetPreviewItems().locations.empty()) << "the section goes along";
      surveyor.Picture("stake_road_section_larger");
      surveyor.CloseWindow();
    });
    surveyor.Click(kSection);
    EXPECT_TRUE(opened);
    surveyor.Cancel();
  });
}

// A point whose code is too long for the label between the arrows is shortened to it and ends in "...".
TEST_F(RoadStaking, ALongPointCodeIsShortenedToItsLabel) {
  CSurveyFileRecordLnxRoad road = sample::StraightRoad("Long");
  road.m_templates.front().m_segments.front().m_Code = "EDGE_OF_PAVEMENT_BESIDE_THE_NORTHBOUND_BUS_LANE_AND_KERB";
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
  StakeRoad([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Long");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Click(kPointRight);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("stake_road_long_code_%1").arg(size.width()));
      const QString label = surveyor.Text(kPointLabel);
      EXPECT_TRUE(label.startsWith("Right 1: EDGE")) << label.toStdString();
      EXPECT_TRUE(label.endsWith("...")) << label.toStdString();
      const auto* widget = dynamic_cast<const QWidget*>(surveyor.Find(kPointLabel));
      ASSERT_NE(widget, nullptr);
      // Within the label and the two pixels either side of it that a text may take.
      EXPECT_LE(widget->fontMetrics().horizontalAdvance(label), widget->width() + 4);
    }
    surveyor.Cancel();
  });
}

TEST_F(RoadStaking, FromTheTileAnOffsetIsScaledFromGroundToGridAtTheRoadsHeight) {
  constexpr ControlId kRowMenu{473};
  constexpr ControlId kGroundToGrid{32893};
  constexpr ControlId kStakeRoad{32917};
  // A road a kilometre up: a ground distance there is reduced to sea level by R / (R + 1000), where the project
  // point at sea level would leave it as it is.
  constexpr double kRadius = 6372000.0;
  ASSERT_TRUE(GetJobRoads(job).Store(
      std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("High", {1000, 5000, 1000})), true));
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "High");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Check(kHorizontalOffsetOn);
    surveyor.Type({kHorizontalOffset, kRowEdit}, "100");
    surveyor.ExpectMenu(kGroundToGrid);
    surveyor.Click({kHorizontalOffset, kRowMenu});
    EXPECT_EQ(surveyor.Text({kHorizontalOffset, kRowEdit}),
              QString::number(100 * kRadius / (kRadius + 1000), 'f', 3) + " m");
    surveyor.Cancel();
  });
  commands.Run(kStakeRoad);
}

TEST_F(RoadStaking, ARoadOfAnOlderJobIsReadFromItsRoadFileStakedAndTakenAlongBySaveJobAs) {
  constexpr ControlId kStakeRoad{32917};
  // An older job names its road by the path on the field computer; the road file and its template lie beside it.
  const QString folder = GetFolderFromPath(job.GetJobFilePath()).mid(GetProgramFolder().size());
  const QString plus(50, u'+');
  test::WriteFile(folder + "Old.RD5", QString("HR%1\r\nHL,0.0000,100\r\nVR%1\r\nVG,100,0\r\nXR%1\r\nRT,0,0,Lane\r\n"
                                              "XL%1\r\nLT,0,0,LANE\r\n")
                                          .arg(plus)
                                          .toLatin1());
  test::WriteFile(folder + "LANE.TP5", "TH,1,50,25\r\nTS,3.5,-2,0,EP\r\n");
  CSurveyFileRecordRoad record;
  record.m_StartStation = 0;
  record.m_PobEasting = 1000;
  record.m_PobNorthing = 6000;
  record.m_PobElevation = 50;
  record.m_RoadFile = job.AddExternalFileRecord("C:\\Field\\Jobs\\Old.RD5", ExternalFileType::Road);
  job.Add(record);
  job.Reopen();
  job.Occupy("STN");
  EXPECT_TRUE(job.SelectPoleAsTarget());
  CRoadRecord* road = GetJobRoads(job).FindNamed("Old");
  ASSERT_NE(road, nullptr);

  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Old");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 1: EP");
    // The lane falls 2 % over its 3.5 m from the level centre line at 50.
    StakeWithRodAt({1003.5, 6050, 49.93});
    surveyor.Cancel();
  });
  commands.Run(kStakeRoad);
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = Stakes();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignElevation, 49.93, 1e-9);
  // The rod on the design point measures at the design station and offset: the road runs from its point of
  // beginning.
  EXPECT_NEAR(stakes[0]->m_AsStakedStation, 50, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedOffset, 3.5, 1e-3);
  EXPECT_EQ(stakes[0]->m_DesignLineId, road->GetRecordDbId());

  ASSERT_TRUE(QDir().mkpath(GetProgramFolder() + "Moved"));
  SaveJobAs(GetProgramFolder() + "Moved/Copy.survey");
  for (const char* name : {"Old.RD5", "LANE.TP5"}) {
    EXPECT_TRUE(QFileInfo::exists(GetProgramFolder() + "Moved/" + name)) << name;
  }
  EXPECT_EQ(road->GetFolder(), GetProgramFolder() + "Moved/");
}

TEST_F(RoadStaking, ATemplateThatCannotBeTakenAlongBySaveJobAsIsReported) {
  // The road was read with its template, which has gone from the card since.
  const QString plus(50, u'+');
  const QString roads = GetFolderFromPath(test::WriteFile(
      "Roads/Old.RD5", QString("HR%1\r\nHL,0.0000,100\r\nXR%1\r\nRT,0,0,LANE\r\n").arg(plus).toLatin1()));
  const QString lane = test::WriteFile("Roads/LANE.TP5", "TH,1,50,25\r\nTS,3.5,-2,0,EP\r\n");
  CSurveyFileRecordRoad record;
  record.m_StartStation = 0;
  record.m_PobEasting = 1000;
  record.m_PobNorthing = 6000;
  record.m_PobElevation = 50;
  record.m_RoadFile = job.AddExternalFileRecord(roads + "Old.RD5", ExternalFileType::Road);
  job.Add(record);
  job.Reopen();
  ASSERT_NE(GetJobRoads(job).FindNamed("Old"), nullptr);
  ASSERT_TRUE(QFile::remove(lane));

  struct RoadProblems : JobScreens {
    void ShowRoadProblems(const QStringList& lines) override { shown += lines; }
    QStringList shown;
  } screens;
  ASSERT_TRUE(QDir().mkpath(GetProgramFolder() + "Moved"));
  job.SetScreens(&screens);
  SaveJobAs(GetProgramFolder() + "Moved/Copy.survey");
  job.SetScreens(nullptr);
  EXPECT_TRUE(QFileInfo::exists(GetProgramFolder() + "Moved/Old.RD5"));
  EXPECT_EQ(screens.shown, QStringList{FormatResourceStringValue(TextId{5623}, QStringLiteral("LANE.TP5"))});
}

TEST_F(RoadStaking, ARoadKeptInTheFolderThatTheJobIsSavedIntoStaysThere) {
  // The road came from a folder of roads, and the job is saved into that folder: its files are there already.
  const QString plus(50, u'+');
  const QByteArray road = QString("HR%1\r\nHL,0.0000,100\r\nXR%1\r\nRT,0,0,LANE\r\n").arg(plus).toLatin1();
  const QByteArray lane = "TH,1,50,25\r\nTS,3.5,-2,0,EP\r\n";
  const QString roads = GetFolderFromPath(test::WriteFile("Roads/Old.RD5", road));
  test::WriteFile("Roads/LANE.TP5", lane);
  CSurveyFileRecordRoad record;
  record.m_StartStation = 0;
  record.m_PobEasting = 1000;
  record.m_PobNorthing = 6000;
  record.m_PobElevation = 50;
  record.m_RoadFile = job.AddExternalFileRecord(roads + "Old.RD5", ExternalFileType::Road);
  job.Add(record);
  job.Reopen();
  const CRoadRecord* old = GetJobRoads(job).FindNamed("Old");
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->GetFolder(), roads);

  SaveJobAs(roads + "Copy.survey");
  for (const auto& [name, contents] : {std::pair{"Old.RD5", road}, std::pair{"LANE.TP5", lane}}) {
    QFile file(roads + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(file.readAll(), contents) << name;
  }
  EXPECT_EQ(old->GetFolder(), roads);
}

}  // namespace
}  // namespace corvane

#include "corvane/map/preview_objects.h"
#include "corvane/stakeout/ui/pages/remote_staking_dialog.h"
#include "robotic_stake_fixture.h"

namespace corvane {
namespace {

/// The sample road beside a robotic instrument on 1000, 5040, 101.
class RemoteRoadStaking : public RoboticStakeTest {
 protected:
  RemoteRoadStaking() {
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
    // The road is the current one, with no station to start from.
    GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Main"));
    GetJobRoads(job).RememberRoadStation(kUnset, kUnset);
  }

  /// The road stake wizard from its command stakes the edge of pavement to the right at station 50 on the remote
  /// staking screen, which the script works.
  void StakeRightEdgeAtFifty(const test::Surveyor::Script& script) {
    constexpr ControlId kStakeRoadCommand{32917};
    StakeFromTheMenu(kStakeRoadCommand, kPickRoadPage, [&] {
      surveyor.Choose({kRoadChoice, kRoadList}, "Main");
      surveyor.Next();
      surveyor.Type({kStation, kRowEdit}, "50");
      surveyor.Click(kPointRight);
      StakeRemotely(script);
      surveyor.Cancel();
    });
  }
};

TEST_F(RemoteRoadStaking, TheSectionMapShowsTheRoadsSectionWithTheTargetAndTheRod) {
  // The edge of pavement at station 50, with the rod half a metre short of it and 0.2 high.
  WalkTo({1003, 5050, 100.13});
  // The profiles of other screens are exaggerated five times; this section keeps its true scale.
  const QScopedValueRollback exaggerated(GetMapViewState().profileExaggeration, 5.0);
  StakeRightEdgeAtFifty([&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(ControlId{611}) != "---"; }));
    ASSERT_TRUE(surveyor.IsVisible(ControlId{1335}));
    for (const int legend : {1093, 964, 965, 3473, 2893, 2885}) {
      EXPECT_FALSE(surveyor.IsVisible(ControlId{legend})) << legend << ": the section takes the legend's place";
    }
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{1335}));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->IsProfileView());
    EXPECT_EQ(section->GetExaggeration(), 1.0);
    const PreviewItems& items = section->GetPreviewItems();
    const auto at = [&](const CLocation& where) {
      return std::ranges::any_of(items.locations,
                                 [&](const auto& item) { return item->m_location.HorizontalDistanceTo(where) < 1e-3; });
    };
    EXPECT_TRUE(at({3.5, -0.07})) << "the target";
    EXPECT_TRUE(at({3, -0.07 + 0.2})) << "the rod, as high above the template as above the design";
    ASSERT_FALSE(items.anchorTexts.empty());
    EXPECT_EQ(items.anchorTexts.front().m_text, "Station " + FormatStation(50));
    test::Surveyor::WaitUntil([section] { return section->IsUpToDate(); });
    surveyor.Picture("remote_staking_road_section");
    surveyor.Ok();
  });
}

TEST_F(RemoteRoadStaking, ARodPastTheRoadsEndStandsInTheSectionAsFarAcrossAsItIsFromTheStation) {
  // 3 m right of where the centre line would be at 230, past the road's end at 200.
  WalkTo({1003, 5230, 104});
  StakeRightEdgeAtFifty([&] {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(ControlId{611}) != "---"; }));
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{1335}));
    ASSERT_NE(section, nullptr);
    const auto across = [&](double offset) {
      return std::ranges::any_of(section->GetPreviewItems().locations,
                                 [&](const auto& item) { return std::abs(item->m_location.x - offset) < 1e-3; });
    };
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return across(3); })) << "the rod, 3 m right of the centre line";
    surveyor.Ok();
  });
}

TEST_F(RemoteRoadStaking, ADesignBeforeTheProfileStartsIsShownInPlanBesideTheRoad) {
  // The profile of this road starts at 100, so the edge of pavement at 50 has no design elevation.
  CSurveyFileRecordLnxRoad late = sample::StraightRoad("Late");
  late.m_VAL_StartStation = 100;
  late.m_verticalElements.erase(late.m_verticalElements.begin());
  late.m_verticalElements.front().m_GradeIn = kUnset;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(late), true));
  GetJobRoads(job).SetCurrentRoad(GetJobRoads(job).FindNamed("Late"));
  WalkTo({1003, 5050, 100.13});
  constexpr ControlId kStakeRoadCommand{32917};
  StakeFromTheMenu(kStakeRoadCommand, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Late");
    surveyor.Next();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    StakeRemotely([&] {
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(ControlId{611}) != "---"; }));
      const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{1335}));
      ASSERT_NE(section, nullptr);
      const PreviewItems& items = section->GetPreviewItems();
      EXPECT_EQ(items.roads.size(), 1u) << "the road in plan";
      const auto at = [&](const CLocation& where) {
        return std::ranges::any_of(
            items.locations, [&](const auto& item) { return item->m_location.HorizontalDistanceTo(where) < 1e-3; });
      };
      EXPECT_TRUE(at({1003.5, 5050})) << "the design";
      EXPECT_TRUE(at({1000, 5050})) << "the centre line at the station";
      EXPECT_TRUE(at({1003, 5050})) << "the rod";
      EXPECT_TRUE(std::ranges::any_of(items.points, [](const auto& item) {
        return item->m_pRecord->GetName() == "STN";
      })) << "the station";
      test::Surveyor::WaitUntil([section] { return section->IsUpToDate(); });
      surveyor.Picture("remote_staking_road_plan");
      surveyor.Ok();
    });
    surveyor.Cancel();
  });
}

TEST_F(RemoteRoadStaking, StakingAPointOffTheRoadTheSectionMapStaysHidden) {
  constexpr ControlId kStakePointList{32816};
  constexpr ControlId kJobPoint{610};
  job.AddPoint("20", {1003.5, 5050, 99.93});
  WalkTo({1003, 5050, 100.13});
  StakeFromTheMenu(kStakePointList, CStakePointListSetup::kPageId, [&] {
    surveyor.Type(kJobPoint, "20");
    StakeRemotely([&] {
      EXPECT_FALSE(surveyor.IsVisible(ControlId{1335}));
      for (const int legend : {1093, 964, 965, 3473, 2893, 2885}) EXPECT_TRUE(surveyor.IsVisible(ControlId{legend}));
      surveyor.Ok();
    });
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The auto-advance range of a road stays on the road: it opens on the whole road, a range past its end is refused
// (though the pattern chosen is kept), and one within a millimetre of its ends is taken.
TEST_F(RoadStaking, TheAutoAdvanceRangeStaysOnTheRoad) {
  constexpr ControlId kAutoAdvanceSettings{3925};
  constexpr DialogId kAutoAdvanceDialog{21341};
  constexpr ControlId kPattern{3927};
  constexpr ControlId kStartStation{486};
  constexpr ControlId kEndStation{673};
  constexpr TextId kOffTheRoad{2087};
  const double roadEnd = GetJobRoads(job).FindNamed("Main")->GetAlignment().GetEndStation();
  RememberedStakingValues().autoAdvancePattern = 0;
  StakeRoad([&] {
    PickRoad();
    surveyor.Expect(kAutoAdvanceDialog, [&] {
      const auto& settings = dynamic_cast<const CStakeoutAutoAdvance_Road&>(surveyor.Front());
      EXPECT_EQ(settings.m_startStation, 0);
      EXPECT_EQ(settings.m_endStation, roadEnd);
      surveyor.Choose(kPattern, 3);
      surveyor.Type({kEndStation, kRowEdit}, QString::number(roadEnd + 0.01, 'f', 4));
      surveyor.ExpectMessage(LoadResourceString(kOffTheRoad));
      surveyor.Ok();
      ASSERT_TRUE(surveyor.IsOpen(kAutoAdvanceDialog));
      EXPECT_EQ(RememberedStakingValues().autoAdvancePattern, 3) << "kept from the refused range";
      surveyor.Type({kStartStation, kRowEdit}, "-0.0009");
      surveyor.Type({kEndStation, kRowEdit}, QString::number(roadEnd + 0.0009, 'f', 4));
      surveyor.Ok();
    });
    surveyor.Click(kAutoAdvanceSettings);
    EXPECT_FALSE(surveyor.IsOpen(kAutoAdvanceDialog));
    surveyor.Cancel();
  });
  EXPECT_NEAR(StakeMemoryOfTheRun().roadStake.autoAdvanceStart, -0.0009, 1e-9);
  EXPECT_NEAR(StakeMemoryOfTheRun().roadStake.autoAdvanceEnd, roadEnd + 0.0009, 1e-9);
}

// At the end of its range the pattern stops on the point just staked: the label, the section and the target all show
// that point, not the one the last move reached before it found no station to step to.
TEST_F(RoadStaking, WhenTheAutoAdvancePatternIsDoneThePageShowsThePointJustStaked) {
  constexpr ControlId kAutoAdvanceSettings{3925};
  constexpr DialogId kAutoAdvanceDialog{21341};
  constexpr ControlId kPattern{3927};
  constexpr ControlId kStartStation{486};
  constexpr ControlId kEndStation{673};
  constexpr TextId kPatternDone{7209};
  StakeRoad([&] {
    PickRoad();
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Type(kInterval, "25");
    surveyor.Check(kAutoAdvance);
    // Across the section, in a range that ends at the station staked.
    surveyor.Expect(kAutoAdvanceDialog, [&] {
      surveyor.Choose(kPattern, 0);
      surveyor.Type({kStartStation, kRowEdit}, "0");
      surveyor.Type({kEndStation, kRowEdit}, "50");
      surveyor.Ok();
    });
    surveyor.Click(kAutoAdvanceSettings);
    surveyor.Click(kPointRight);
    surveyor.Click(kPointRight);
    ASSERT_EQ(surveyor.Text(kPointLabel), "Right 2: SH");
    StakeWithRodAt({1004.5, 5050, 99.89}, [&] { surveyor.ExpectMessage(kPatternDone); });
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    EXPECT_EQ(surveyor.Text(kPointLabel), "Right 2: SH");
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), FormatStationWithZone(GetJobRoads(job).CurrentRoad(), 50));
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1004.5, 5050, 99.89}, 1e-6));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolutionPage));
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1004.5, 5050, 99.89}, 1e-6));
    surveyor.Cancel();
  });
}

// A horizontal offset of nothing from the top of a kerb stakes the top of the kerb: at a vertical face the template
// has both elevations at that distance, and the point chosen says which.
TEST_F(RoadStaking, NoHorizontalOffsetFromTheTopOfAKerbKeepsItsElevation) {
  CSurveyFileRecordLnxRoad kerbed = sample::StraightRoad("Kerbed");
  kerbed.m_templates[0].m_segments = {
      {.m_Code = "EP", .m_HorizontalDistance = 3.5, .m_IsGradeNotDistance = true, .m_SourceA = -0.02},
      {.m_Code = "TC", .m_HorizontalDistance = 0, .m_IsGradeNotDistance = false, .m_SourceA = 0.15},
      {.m_Code = "BK", .m_HorizontalDistance = 1, .m_IsGradeNotDistance = true, .m_SourceA = 0.02},
  };
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(kerbed), true));
  StakeRoad([&] {
    PickRoad("Kerbed");
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Click(kPointRight);
    surveyor.Click(kPointRight);
    ASSERT_EQ(surveyor.Text(kPointLabel), "Right 2: TC");
    // The top of the kerb: 3.5 m out, 0.07 down the lane and 0.15 up the kerb.
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003.5, 5050, 100.08}, 1e-6));
    surveyor.Check(kHorizontalOffsetOn);
    surveyor.Type({kHorizontalOffset, kRowEdit}, "0");
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003.5, 5050, 100.08}, 1e-6)) << "no offset: the top of the kerb";
    surveyor.Type({kHorizontalOffset, kRowEdit}, "0.5");
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1004, 5050, 100.09}, 1e-6)) << "half a metre behind the kerb";
    surveyor.Type({kHorizontalOffset, kRowEdit}, "-0.5");
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003, 5050, 99.94}, 1e-6)) << "half a metre in, on the lane";
    surveyor.Cancel();
  });
}

// Across the section, the outermost point is staked again at the next station even where the template there has
// fewer points: the zig-zag turns round on the side it reached, at the outermost point that the template has.
TEST_F(RoadStaking, AutoAdvanceAcrossToANarrowerTemplateTurnsRoundOnTheSideItReached) {
  CSurveyFileRecordLnxRoad narrowing = sample::StraightRoad("Narrowing");
  CSurveyFileLnxTemplate lane = narrowing.m_templates[0];
  lane.m_TemplateName = "LaneOnly";
  lane.m_segments.resize(1);
  narrowing.m_templates.push_back(lane);
  // The shoulders end at 25.
  narrowing.m_templateApplications.push_back(
      {.m_Station = 25, .m_LeftSideName = "LaneOnly", .m_RightSideName = "LaneOnly"});
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(narrowing), true));
  RememberedStakingValues().autoAdvancePattern = 0;
  StakeRoad([&] {
    PickRoad("Narrowing");
    surveyor.Type({kStation, kRowEdit}, "0");
    surveyor.Type(kInterval, "25");
    surveyor.Check(kAutoAdvance);
    surveyor.Click(kPointRight);
    surveyor.Click(kPointRight);
    ASSERT_EQ(surveyor.Text(kPointLabel), "Right 2: SH");
    StakeWithRodAt({1004.5, 5000, 99.89});
    // The rightmost point at 25 is the edge of pavement.
    test::Surveyor::WaitUntil([&] { return surveyor.IsOpen(kSolutionPage); });
    EXPECT_THAT(Wizard().m_designLocation, IsAt({1003.5, 5025, 99.93}, 1e-6));
    EXPECT_EQ(Wizard().m_choice.pointIndex, 1);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
