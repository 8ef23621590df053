#include <map>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/stake_wizard_fixture.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wizard.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kPickRoadPage{2111};
constexpr DialogId kMeasurePage{227};
constexpr DialogId kLinePage{2070};
constexpr ControlId kRoadStationOffset{32918};
constexpr ControlId kShowStationOffset{32916};
constexpr DialogId kShowPage{222};
constexpr ControlId kStartStation{555};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kRoadStart{486};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kTabs{1427};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSideLabel{906};
constexpr ControlId kTemplate{1402};
constexpr ControlId kElement{1400};
constexpr ControlId kAdditionalPoint{1374};
constexpr ControlId kDesignDifference{389};
constexpr ControlId kTemplateDifference{1398};
constexpr ControlId kTemplateLabel{1422};
constexpr ControlId kEdgeDifference{910};
constexpr ControlId kEdgeLabel{908};
constexpr ControlId kGrade{390};
constexpr ControlId kGradeLabel{1289};

QString Text(unsigned id) {
  return framework::LoadResourceString(TextId{id});
}

/// A station at 1020, 5040, 101 beside the sample road, oriented on grid north, with the manual instrument.
class RoadStationOffset : public StakeWizardTest {
 protected:
  /// Runs the routine from its tile under the script, which must close it; the wizard opens on `page`.
  void RunFromTheTile(ControlId command, DialogId page, const test::Surveyor::Script& script) {
    CommandTable roads;
    RegisterRoadCommands(roads);
    surveyor.Expect(page, script);
    EXPECT_TRUE(roads.Run(command));
  }

  RoadStationOffset() {
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    CSurveyFileRecordLnxRoad road = sample::StraightRoad("Main");
    road.m_additionalPoints = {{.m_Station = 60, .m_Offset = 3, .m_Elevation = 99.5, .m_Code = "MH"}};
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
    EXPECT_TRUE(
        GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Other")), true));
  }

  /// A fence due north 10 m east of the road, stored and picked as the line of the last run.
  void PickFence() {
    job.AddPoint("A", {1010, 5000, 100});
    job.AddPoint("B", {1010, 5100, 100});
    CPolyRecord fence(PolyKind::Polyline);
    ASSERT_EQ(fence.BuildFromText(job, "A,B"), PointListResult::Built);
    fence.SetName("Fence");
    ASSERT_TRUE(job.Polylines().SavePolyline(fence));
    RememberedLine().ShareData(fence);
  }

  [[nodiscard]] std::vector<CSurveyFileRecordStakeoutLine*> LineStakes() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  }
};

TEST_F(RoadStationOffset, APointMeasuredBesideTheRoadGetsItsStationAndOffsetAndIsStoredAsALineStake) {
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    EXPECT_EQ(surveyor.Text(kRoadStart), FormatStation(0));
    surveyor.Picture("road_pick_road");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));

    // 2 m right of the centreline at station 50, half a metre above the design.
    KeyInShotTo({1002, 5050, 100.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(50));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    EXPECT_EQ(surveyor.Text(kSideLabel), Text(1728));
    EXPECT_EQ(surveyor.Text(kTemplate), "Lane");
    EXPECT_EQ(surveyor.Text(kElement), "EP");
    EXPECT_TRUE(surveyor.Text(kAdditionalPoint).startsWith("'MH'"));
    // The plan holds what it drew of the job for its view; the previews follow each shot.
    auto* plan = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(plan, nullptr);
    plan->update();
    ASSERT_TRUE(test::Surveyor::WaitUntil([plan] { return plan->IsUpToDate(); }));
    EXPECT_TRUE(plan->HoldsJobLayers());
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("road_station_offset_%1").arg(size.width()));
    }
    surveyor.Choose(kTabs, Text(2509));
    EXPECT_EQ(surveyor.Text(kDesignDifference), FormatVerticalDistance(0.5));
    EXPECT_EQ(surveyor.Text(kTemplateDifference), FormatVerticalDistance(0.54));
    // Half a metre down to the centreline over 2 m; the grade is told in per cent.
    EXPECT_EQ(surveyor.Text(kGrade), "-25.00");
    EXPECT_TRUE(surveyor.Text(kGradeLabel).contains("(%)")) << surveyor.Text(kGradeLabel).toStdString();
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    if (section) test::Surveyor::WaitUntil([section] { return section->IsUpToDate(); });
    surveyor.Picture("road_station_offset_section");
    surveyor.Click(kStore);

    // Beyond the end the station runs on along the alignment's extension; on the left the offset is negative.
    KeyInShotTo({997, 5230, 101});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(230));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(-3));
    EXPECT_EQ(surveyor.Text(kSideLabel), Text(1407));
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 50, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 2, 1e-3);
  EXPECT_EQ(stakes.front()->m_DesignLineId, GetJobRoads(job).FindNamed("Main")->GetRecordDbId());
  EXPECT_THAT(job.Notes(), testing::Contains(Text(3480)));
  EXPECT_EQ(GetJobRoads(job).CurrentRoad(), GetJobRoads(job).FindNamed("Main"));
}

// The section shows the template round the rod with room to spare, and keeps its view while the next rod, two
// centimetres higher, stays within it at about the same size.
TEST_F(RoadStationOffset, TheSectionKeepsAViewThatAlreadyShowsTheNextRod) {
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    KeyInShotTo({1002, 5050, 100.5});
    surveyor.Click(kMeasure);
    surveyor.Choose(kTabs, Text(2509));
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(section, nullptr);
    const WorldWindow first = section->GetViewExtents();
    EXPECT_GT(first.north, 0.5) << "room above the rod, half a metre above the design";

    KeyInShotTo({1002, 5050, 100.52});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kDesignDifference), FormatVerticalDistance(0.52));
    const WorldWindow second = section->GetViewExtents();
    EXPECT_DOUBLE_EQ(second.west, first.west);
    EXPECT_DOUBLE_EQ(second.east, first.east);
    EXPECT_DOUBLE_EQ(second.north, first.north);
    EXPECT_DOUBLE_EQ(second.south, first.south);
    surveyor.Cancel();
  });
}

// A point in cut beyond the lanes is measured against the cut ditch, which the section shows apart, in green.
TEST_F(RoadStationOffset, InCutBeyondTheTemplateTheSectionShowsTheDitch) {
  CSurveyFileRecordLnxRoad ditched = sample::StraightRoad("Ditched");
  ditched.m_templates.front().m_SideSlopeCutDitchWidth = 1;
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(ditched), true));
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Ditched");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    // 5 m right at station 50, above the shoulder's edge at 99.89.
    KeyInShotTo({1005, 5050, 100.5});
    surveyor.Click(kMeasure);
    surveyor.Choose(kTabs, Text(2509));
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_TRUE(section);
    std::vector<std::pair<double, double>> green;
    for (const auto& line : section->GetPreviewItems().lines) {
      if (line->m_crColour == MakeColor(0, 255, 0)) {
        green.emplace_back(line->m_pSegment->GetStartLocation().x, line->m_pSegment->GetEndLocation().x);
      }
    }
    // Both sides have the lane template, and so its ditch.
    EXPECT_THAT(green, testing::ElementsAre(std::pair{-4.5, -5.5}, std::pair{4.5, 5.5}));
    surveyor.Cancel();
  });
}

// A rod on the template's outer edge itself is on the template: the shoulder's edge at 4.5 m right lies at
// 100 - 3.5 * 0.02 - 1 * 0.04 = 99.89, so a rod 0.39 m below it is 0.39 m below the template and below the edge.
TEST_F(RoadStationOffset, ARodExactlyOnTheTemplatesOuterEdgeIsMeasuredAgainstTheTemplate) {
  // Sighted along the road; the keyed-in angles and distance place the rod within a few nanometres of where it is
  // aimed, half a micrometre past the edge.
  job.AddPoint("EDGE", {1004.5, 5060, 100});
  job.Occupy("EDGE");
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    KeyInShotTo({1004.5 + 5e-7, 5050, 99.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(4.5));
    EXPECT_EQ(surveyor.Text(kSideLabel), Text(1728));
    EXPECT_EQ(surveyor.Text(kTemplate), "Lane");
    surveyor.Choose(kTabs, Text(2509));
    EXPECT_EQ(surveyor.Text(kTemplateDifference), FormatVerticalDistance(0.39));
    EXPECT_EQ(surveyor.Text(kTemplateLabel), Text(1408));
    EXPECT_EQ(surveyor.Text(kEdgeDifference), FormatVerticalDistance(0.39));
    EXPECT_EQ(surveyor.Text(kEdgeLabel), Text(1574));
    EXPECT_EQ(surveyor.Text(kDesignDifference), FormatVerticalDistance(0.5));
    surveyor.Cancel();
  });
}

/// The labels of the additional points that a section preview shows, by code.
std::map<QString, QString> SectionPointLabels(const test::Surveyor& surveyor) {
  std::map<QString, QString> labels;
  if (const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}))) {
    for (const auto& location : section->GetPreviewItems().locations) {
      if (!location->m_strLabel1.isEmpty()) labels[location->m_strLabel1] = location->m_strLabel2;
    }
  }
  return labels;
}

// On the cross section an additional point near it is placed with its distance from it.
TEST_F(RoadStationOffset, TheSectionPlacesANearbyAdditionalPointWithItsDistanceFromTheSection) {
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    surveyor.Choose(kTabs, Text(2509));
    // 2 m right at station 60.2: the manhole, 3 m right at 60, lies 0.2 m behind the section.
    KeyInShotTo({1002, 5060.2, 100.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(SectionPointLabels(surveyor)["MH"], Text(7588) + ": " + FormatDistance(0.2));
    surveyor.Cancel();
  });
}

// A lamp stands 8 m right of the centreline, beyond the 4.5 m of lane and shoulder: a point measured near it is told
// of the lamp, not of the manhole farther away inside the template.
TEST_F(RoadStationOffset, AnAdditionalPointBeyondTheTemplatesEdgeIsTheNearestOneDescribed) {
  CSurveyFileRecordLnxRoad lit = sample::StraightRoad("Lit");
  lit.m_additionalPoints = {{.m_Station = 60, .m_Offset = 3, .m_Elevation = 99.5, .m_Code = "MH"},
                            {.m_Station = 50, .m_Offset = 8, .m_Elevation = 99.8, .m_Code = "LP"}};
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(lit), true));
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Lit");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    KeyInShotTo({1006, 5050, 100});
    surveyor.Click(kMeasure);
    EXPECT_TRUE(surveyor.Text(kAdditionalPoint).startsWith("'LP'")) << surveyor.Text(kAdditionalPoint).toStdString();
    EXPECT_TRUE(surveyor.Text(kAdditionalPoint).contains(FormatDistance(2)))
        << surveyor.Text(kAdditionalPoint).toStdString();
    surveyor.Cancel();
  });
}

TEST_F(RoadStationOffset, AStakeThatTheJobCannotTakeIsSaidSo) {
  constexpr TextId kPointNotStored{8931};
  RegisterRoadCommands(commands);
  surveyor.Expect(kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    KeyInShotTo({1002, 5050, 100.5});
    surveyor.Click(kMeasure);
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kRoadStationOffset));
  EXPECT_TRUE(LineStakes().empty());
}

TEST_F(RoadStationOffset, TheRoadListOffersOnlyTheRoadsThatHaveAName) {
  ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("")), true));
  ASSERT_EQ(GetJobRoads(job).Roads().size(), 3u);
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    EXPECT_EQ(surveyor.Entries({kRoadChoice, kRoadList}), QStringList({"Main", "Other"}));
    surveyor.Cancel();
  });
}

TEST_F(RoadStationOffset, ShowStationAndOffsetMeasuresAgainstALineAndStoresTheStake) {
  ASSERT_NO_FATAL_FAILURE(PickFence());

  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kLinePage));
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    // 1.5 m left of the fence, 30 m along it.
    KeyInShotTo({1008.5, 5030, 100.2});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(1030));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(1.5));
    EXPECT_EQ(surveyor.Text(kSideLabel), Text(1160));
    surveyor.Picture("show_station_offset");
    surveyor.Click(kStore);
    // The shot went with the stored point.
    surveyor.ExpectMessage(TextId{2686});
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 1030, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, -1.5, 1e-3);
}

// The plan shows the position and its foot with a fifth of their box and an eighth more to spare on each side, and
// keeps that view for a position a few centimetres away.
TEST_F(RoadStationOffset, ShowStationAndOffsetZoomsThePlanWithRoomAndKeepsItForASmallMove) {
  ASSERT_NO_FATAL_FAILURE(PickFence());

  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(plan, nullptr);
    KeyInShotTo({1008.5, 5030, 100.2});
    surveyor.Click(kMeasure);
    const WorldWindow first = plan->GetViewExtents();
    // 1.5 m across: 0.3 m on each side, and an eighth of the 2.1 m that makes.
    EXPECT_NEAR(first.west, 1008.5 - 0.3 - 2.1 / 8, 1e-3);
    EXPECT_NEAR(first.east, 1010 + 0.3 + 2.1 / 8, 1e-3);

    KeyInShotTo({1008.45, 5030.02, 100.2});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(1.55));
    const WorldWindow second = plan->GetViewExtents();
    EXPECT_DOUBLE_EQ(second.west, first.west);
    EXPECT_DOUBLE_EQ(second.east, first.east);
    EXPECT_DOUBLE_EQ(second.north, first.north);
    EXPECT_DOUBLE_EQ(second.south, first.south);
    surveyor.Cancel();
  });
}

// The plan holds what it drew of the job for the view it first shows, while the way from the position to its foot
// follows each shot.
TEST_F(RoadStationOffset, ShowStationAndOffsetHoldsThePlansViewAndDrawsThePositionAtEachShot) {
  ASSERT_NO_FATAL_FAILURE(PickFence());

  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    auto* plan = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(plan, nullptr);
    const auto drawn = [plan] {
      plan->update();
      ASSERT_TRUE(test::Surveyor::WaitUntil([plan] { return plan->IsUpToDate(); }));
    };
    const auto colourAt = [plan](double east, double north) {
      return QColor(plan->grab().toImage().pixel(plan->GetView().WorldToDevice(east, north)));
    };
    const QColor red(255, 0, 0);
    KeyInShotTo({1008.5, 5030, 100.2});
    surveyor.Click(kMeasure);
    ASSERT_NO_FATAL_FAILURE(drawn());
    EXPECT_TRUE(plan->HoldsJobLayers());
    EXPECT_EQ(colourAt(1009.25, 5030), red);
    const WorldWindow view = plan->GetViewExtents();

    // 0.3 m further north and 0.1 m nearer: the view stays, and the red way moves with the rod.
    KeyInShotTo({1008.6, 5030.3, 100.2});
    surveyor.Click(kMeasure);
    ASSERT_NO_FATAL_FAILURE(drawn());
    EXPECT_DOUBLE_EQ(plan->GetViewExtents().west, view.west);
    EXPECT_EQ(colourAt(1009.3, 5030.3), red);
    EXPECT_NE(colourAt(1009.25, 5030), red);

    surveyor.Cancel();
  });
}

// The start station keyed for the line restations it for this run and the next, which opens on the same line.
TEST_F(RoadStationOffset, ShowStationAndOffsetKeepsTheKeyedStartStationForTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(PickFence());
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    surveyor.Cancel();
  });
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    EXPECT_EQ(surveyor.Text({kStartStation, kRowEdit}), FormatStation(1000));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    KeyInShotTo({1008.5, 5030, 100.2});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(1030));
    surveyor.Cancel();
  });
}

// Without a station setup, Next offers one; declined, the surveyor stays on the line page.
TEST_F(RoadStationOffset, ShowStationAndOffsetWithoutASetupOffersOneAndStaysWhenDeclined) {
  constexpr TextId kNoStationSetup{3261};
  ASSERT_NO_FATAL_FAILURE(PickFence());
  job.GetCurrentSetup().ClearStationSetup();
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.ExpectMessage(kNoStationSetup, DialogResult::No);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kLinePage));
    surveyor.Cancel();
  });
}

TEST_F(RoadStationOffset, ShowStationAndOffsetDropsAShotMadeAtAnotherTargetHeightAndNotesTheLineOnce) {
  constexpr ControlId kTarget{2953};
  constexpr ControlId kHorizontalAngle{924};
  ASSERT_NO_FATAL_FAILURE(PickFence());

  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    KeyInShotTo({1008.5, 5030, 100.2});
    surveyor.Click(kMeasure);
    EXPECT_NE(surveyor.Text(kHorizontalAngle), "---");
    // The rod was raised after the shot: the shot no longer says where its foot stood.
    surveyor.Type(kTarget, "2.0");
    surveyor.ExpectMessage(TextId{1240});
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kHorizontalAngle), "---");
    surveyor.ExpectMessage(TextId{2686});
    surveyor.Click(kStore);
    for (const double along : {5030.0, 5040.0}) {
      KeyInShotTo({1008.5, along, 100.2});
      surveyor.Click(kMeasure);
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_NEAR(stakes.back()->m_DesignStation, 40, 1e-3);
  // The routine and its line are noted before the first point stored, and only then.
  EXPECT_EQ(job.Notes().count(Text(2091)), 1);
  EXPECT_EQ(job.Notes().count(framework::FormatResourceStringValue(TextId{6196}, QString("Fence"))), 1);
}

// Another target on the instrument, or another height for it, reaches the measuring page as the program offers each
// instrument event to the screens that asked for them, and the target row shows it.
TEST_F(RoadStationOffset, BothMeasuringPagesShowATargetChangedOnTheInstrument) {
  constexpr ControlId kTarget{2953};
  ASSERT_NO_FATAL_FAILURE(PickFence());
  const auto raiseTheRod = [&] {
    job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 2.345;
    for (const WindowHandle window : CDialogCE::GetAppWindows()) {
      std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                          job.GetCurrentSetup().GetCurrentTargetType());
    }
    EXPECT_THAT(surveyor.Text(kTarget).toStdString(), testing::HasSubstr("2.345"));
  };
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kMeasurePage));
    raiseTheRod();
    surveyor.Cancel();
  });
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 1.5;
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    raiseTheRod();
    surveyor.Cancel();
  });
}

// A line from the station itself is only read: measuring against it asks nothing of the points it rests on, and the
// setup stays in force.
TEST_F(RoadStationOffset, ALineFromTheStationLeavesTheSetupInForce) {
  job.AddPoint("A", {1010, 5000, 100});
  auto line = std::make_shared<CPolyRecord>(PolyKind::Polyline);
  ASSERT_EQ(line->BuildFromText(job, "STN,A"), PointListResult::Built);
  RememberedLine().ShareData(*line);
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kShowPage));
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetCurrentSetup().HasOccupiedPoint()) << "the setup on STN is still in force";
}

TEST_F(RoadStationOffset, ALineTypedAsPointsStartsAtStationZeroAndAnArcGivesItsStationAndOffset) {
  constexpr ControlId kLine{1255};
  constexpr ControlId kTypePoints{649};
  constexpr DialogId kPointList{1896};
  constexpr ControlId kPointNames{539};
  // An arc of radius 100 turning right from P to Q, 100 apart: its centre lies 86.603 east of the chord's middle.
  job.AddPoint("P", {1050, 5000, 100});
  job.AddPoint("Q", {1050, 5100, 100});
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Expect(kPointList, [&] {
      surveyor.Type(kPointNames, "P(100,R,S)Q");
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kTypePoints);
    surveyor.Click({kLine, kRowMenuButton});
    EXPECT_EQ(surveyor.Text({kStartStation, kRowEdit}), FormatStation(0));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    // From the centre (1136.603, 5050) the rod lies 85.192 off, so 14.808 inside the arc, to its right; it is
    // 0.405945 rad round from P, so 40.594 along it.
    KeyInShotTo({1052, 5040, 100});
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(40.594));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(14.809));
    EXPECT_EQ(surveyor.Text(kSideLabel), Text(3417));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
