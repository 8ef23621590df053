#include "corvane/roads/ui/road_offset_gps.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/larger_plan.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/settings/coordinate_display_order.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "framework/ui/wizard.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kPickRoadPage{2111};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kTemplate{1402};
constexpr ControlId kStore{478};
constexpr ControlId kSideLabel{906};
constexpr ControlId kAdditionalPoint{1374};
constexpr ControlId kElementPosition{1285};
constexpr ControlId kRoadTabs{1427};
constexpr ControlId kRoadStationOffset{32918};

/// The sample road moved so that the rover stands 2 m right of its centreline at station 50.
class GnssRoadStationOffset : public GnssStaking {
 protected:
  /// Runs the routine from its tile under the script, which must close it.
  void RunFromTheTile(const ::test::Surveyor::Script& script) {
    CommandTable roads;
    RegisterRoadCommands(roads);
    surveyor.Expect(kPickRoadPage, script);
    EXPECT_TRUE(roads.Run(kRoadStationOffset));
  }

  GnssRoadStationOffset() {
    const CLocation here = RoverGrid();
    CSurveyFileRecordLnxRoad road = sample::StraightRoad("Main");
    const double east = here.x - 2 - road.m_HAL_StartPoint.east;
    const double north = here.y - 50 - road.m_HAL_StartPoint.north;
    const auto move = [&](LnxCoordinate& at) {
      if (!IsSet(at.north)) return;
      at.north += north;
      at.east += east;
    };
    road.m_additionalPoints = {{.m_Station = 50.2, .m_Offset = 3, .m_Elevation = 99, .m_Code = "MH"}};
    move(road.m_HAL_StartPoint);
    for (CSurveyFileLnxHorzAlignSeg& element : road.m_horizontalElements) {
      move(element.m_StartCoordinate);
      move(element.m_EndCoordinate);
      move(element.m_CentrePointCoordinate);
    }
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }
};

TEST_F(GnssRoadStationOffset, TheRoversStationAndOffsetAgainstTheRoadAreShownAndStoredAsALineStake) {
  RunFromTheTile([&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickRoadPage));
    // With a receiver the setup is the antenna and its height.
    EXPECT_EQ(surveyor.Text(ControlId{334}), framework::LoadResourceString(TextId{2125}));
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(50));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    EXPECT_EQ(surveyor.Text(kTemplate), "Lane");
    surveyor.Picture("road_station_offset_gps");
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 50, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 2, 1e-3);
  EXPECT_EQ(stakes.front()->m_DesignLineId, GetJobRoads(job).FindNamed("Main")->GetRecordDbId());
}

// With the automatic accept on, an occupation that has run its time stores the road point by itself, under the name
// given as it started, and the page goes back to navigating. A receiver that refuses to stop the occupation is said,
// and the page measures on and accepts again.
TEST_F(GnssRoadStationOffset, AnOccupationThatMeetsItsCriteriaStoresThePointByItself) {
  constexpr ControlId kMode{1175};
  constexpr ControlId kStakedName{538};
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 2;
  criteria.autoAccept = true;
  rover->m_surveys = true;
  const auto stakes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>(); };
  for (const int refused : {0, 1}) {
    SCOPED_TRACE(refused);
    const QString name = QString("R%1").arg(refused + 1);
    const std::size_t before = stakes().size();
    rover->m_refusedStops = refused;
    rover->m_stops = 0;
    int stopsAtStore = 0;
    RunFromTheTile([&] {
      surveyor.Choose({kRoadChoice, kRoadList}, "Main");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
      surveyor.Expect(kStakedPointPrompt, [&] {
        surveyor.Type(kStakedName, name);
        surveyor.Ok();
      });
      if (refused > 0) surveyor.ExpectMessage(rtkGetErrorString(rtkReceiverError::Failed));
      surveyor.Click(kMode);
      EXPECT_EQ(rover->m_started.m_siteName, name);
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return stakes().size() > before; }))
          << "the occupation stored nothing";
      stopsAtStore = rover->m_stops;
      EXPECT_EQ(surveyor.Text(kMode), "Navigate");
      surveyor.Cancel();
    });
    ASSERT_EQ(stakes().size(), before + 1);
    // The accepts, a refused one followed by another, and the stop of the return to navigating.
    EXPECT_EQ(stopsAtStore, refused + 2);
    EXPECT_NEAR(stakes().back()->m_DesignStation, 50, 1e-3);
    EXPECT_NEAR(stakes().back()->m_DesignOffset, 2, 1e-3);
    EXPECT_TRUE(job.GetPointDatabase().FindPointByName(name));
  }
}

// The receiver's section names an additional point near it by its code alone.
TEST_F(GnssRoadStationOffset, TheSectionNamesANearbyAdditionalPointByItsCode) {
  RunFromTheTile([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    surveyor.Choose(kRoadTabs, framework::LoadResourceString(TextId{2509}));
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_TRUE(section);
    const auto placed = [section]() -> std::optional<QString> {
      for (const auto& location : section->GetPreviewItems().locations) {
        if (location->m_strLabel1 == "MH") return location->m_strLabel2;
      }
      return std::nullopt;
    };
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return placed().has_value(); }));
    EXPECT_EQ(placed(), QString());
    surveyor.Cancel();
  });
}

// When the fix is lost the plan and the section show nothing more of the last position: no rover, no red line to
// the road, no section.
TEST_F(GnssRoadStationOffset, WithoutAFixThePreviewsNoLongerShowTheLastPosition) {
  RunFromTheTile([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_TRUE(plan);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !plan->GetPreviewItems().lines.empty(); }))
        << "the plan never drew the rover's line to the road";
    surveyor.Choose(kRoadTabs, framework::LoadResourceString(TextId{2509}));
    const auto* section = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_TRUE(section);
    ASSERT_NE(section, plan);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !section->GetPreviewItems().sets.empty(); }));
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) == "---"; }));
    ExpectThePositionButtonToSayNoPosition();
    EXPECT_TRUE(plan->GetPreviewItems().IsEmpty());
    EXPECT_TRUE(section->GetPreviewItems().IsEmpty());
    surveyor.Cancel();
  });
}

// The receiver's data page names the rover's coordinates by their axes, in the order the surveyor shows them.
TEST_F(GnssRoadStationOffset, TheDataPageNamesTheAxesOfTheRoversCoordinates) {
  constexpr ControlId kFirstValue{380};
  constexpr ControlId kFirstLabel{2992};
  constexpr ControlId kSecondLabel{2993};
  constexpr ControlId kElevationLabel{2994};
  constexpr ControlId kZenithLabel{1290};
  constexpr ControlId kZenithValue{924};
  struct Case {
    CoordinateDisplayOrder order;
    QStringList labels;
    double firstValue;
  };
  const CLocation rover = RoverGrid();
  const Case cases[] = {
      {CoordinateDisplayOrder::NorthEast, {"North", "East", "Elevation"}, rover.y},
      {CoordinateDisplayOrder::EastNorth, {"East", "North", "Elevation"}, rover.x},
      {CoordinateDisplayOrder::NorthEastByAxis, {"X", "Y", "Z:"}, rover.y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SetCoordinateDisplayOrder(c.order);
    RunFromTheTile([&] {
      surveyor.Choose({kRoadChoice, kRoadList}, "Main");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
      surveyor.Choose(kRoadTabs, framework::LoadResourceString(TextId{1406}));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
      EXPECT_EQ(QStringList({surveyor.Text(kFirstLabel), surveyor.Text(kSecondLabel), surveyor.Text(kElevationLabel)}),
                c.labels);
      EXPECT_EQ(surveyor.Text(kFirstValue), FormatCoordinate(c.firstValue));
      // A receiver measures no angles or distance: the coordinates head the page, under no empty rows.
      for (const ControlId reading : {kZenithLabel, kZenithValue}) EXPECT_FALSE(surveyor.IsVisible(reading));
      surveyor.Picture(QString("road_station_offset_gps_data_%1").arg(static_cast<int>(c.order)));
      surveyor.Cancel();
    });
  }
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

// A picture taken for one point goes with that point only: the next point's prompt starts without it.
TEST_F(GnssRoadStationOffset, APictureTakenForAPointIsNotOfferedForTheNext) {
  constexpr ControlId kPictures{1473};
  constexpr ControlId kAttach{3831};
  constexpr ControlId kPictureList{3358};
  constexpr DialogId kFileDialog{15000};
  constexpr ControlId kFileName{15003};
  GetSettings().m_stake.promptStillPicture = true;
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath();
  const QString camera = ::test::WriteFile("Camera/IMG_0001.jpg", "jpeg");
  RunFromTheTile([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] {
      surveyor.Expect(kFileDialog, [&] {
        surveyor.Type(kFileName, QDir(folder).relativeFilePath(camera));
        surveyor.Ok();
      });
      surveyor.Click({kPictures, kAttach});
      EXPECT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList{"IMG_0001"});
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] {
      EXPECT_THAT(surveyor.Entries({kPictures, kPictureList}), testing::Not(testing::Contains("IMG_0001")));
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  GetSettings().m_stake.promptStillPicture = false;
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), 2u);
}

/// Measure station and offset from its tile, on a road placed beside the rover.
class GnssRoadStationOffsetFromTheTile : public GnssStaking {
 protected:
  GnssRoadStationOffsetFromTheTile() { RegisterRoadCommands(commands); }

  /// The sample road, due north, with the rover at `station` and `offset` (right positive) half a metre above it.
  CSurveyFileRecordLnxRoad RoadBesideTheRover(double station, double offset) const {
    return sample::StraightRoad("Main", RoverGrid().Add({-offset, -station, -0.5}));
  }

  void Store(const CSurveyFileRecordLnxRoad& road) {
    ASSERT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(road), true));
  }

  /// Runs the routine with its measuring page open on the road.
  void Measure(const std::function<void()>& measuring) {
    surveyor.Expect(kPickRoadPage, [&] {
      surveyor.Choose({kRoadChoice, kRoadList}, "Main");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      measuring();
      surveyor.Cancel();
    });
    commands.Run(kRoadStationOffset);
    EXPECT_FALSE(surveyor.IsOpen(kPickRoadPage));
  }

  CommandTable commands;
};

TEST_F(GnssRoadStationOffsetFromTheTile, LeftOfTheRoadTheOffsetIsUnsignedAndTheNearestPointIsSeenFromGridEast) {
  CSurveyFileRecordLnxRoad road = RoadBesideTheRover(50, -2);
  // A manhole 3 m due north of the rover, a metre below it: north is 9 o'clock from grid east, clockwise.
  road.m_additionalPoints = {{.m_Station = 53, .m_Offset = -2, .m_Elevation = RoverGrid().z - 1, .m_Code = "MH"}};
  Store(road);
  Measure([&] {
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(50));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    EXPECT_EQ(surveyor.Text(kSideLabel), "Left");
    EXPECT_EQ(surveyor.Text(kAdditionalPoint),
              QString("'MH' 9 o'clock HD:%1 Cut:%2").arg(FormatDistance(3), FormatVerticalDistance(1)));
    surveyor.Choose(kRoadTabs, 1);
    // 2 m out on the left lane of 3.5.
    EXPECT_EQ(surveyor.Text(kElementPosition), QString("%1 / %2").arg(FormatDistance(2), FormatDistance(3.5)));
  });
}

TEST_F(GnssRoadStationOffsetFromTheTile, BeyondTheProfileThereIsNoResult) {
  CSurveyFileRecordLnxRoad road = RoadBesideTheRover(150, 2);
  // The profile ends at station 100, where the alignment goes on to 200.
  road.m_verticalElements.pop_back();
  road.m_verticalElements.back().m_GradeOut = kUnset;
  road.m_VAL_EndStation = 100;
  Store(road);
  Measure([&] {
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    EXPECT_EQ(surveyor.Text(kStation), "---");
    EXPECT_EQ(surveyor.Text(kOffset), "---");
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The larger view of the plan covers the page: the rover is not followed under it, and is again once it closes.
TEST_F(GnssRoadStationOffset, TheLargerPlanPausesTheUpdatesUntilItCloses) {
  RunFromTheTile([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    ExpectTheLargerPlanToPauseTheUpdates(surveyor);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// An occupation whose stake point the surveyor does not confirm is not started: the page stays navigating with the
// receiver's fast output back on. The routine's notes go with the first point stored, and only with it.
TEST_F(GnssRoadStationOffset, AnOccupationGivenUpAtItsPromptKeepsNavigatingAndTheNotesGoWithTheFirstPointOnly) {
  constexpr ControlId kMode{1175};
  rover->m_surveys = true;
  rover->m_hasFiveHz = true;
  const auto notes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size(); };
  const std::size_t notesBefore = notes();
  RunFromTheTile([&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CRoadStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    EXPECT_TRUE(rover->m_fiveHz);
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kMode);
    EXPECT_EQ(surveyor.Text(kMode), "Navigate");
    EXPECT_EQ(rover->m_starts, 0);
    EXPECT_TRUE(rover->m_fiveHz);

    for (int point = 0; point < 2; ++point) {
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), 2u);
  EXPECT_EQ(notes() - notesBefore, 2u);
}

}  // namespace
}  // namespace corvane
