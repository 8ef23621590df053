#include "corvane/roads/ui/show_station_offset_gps.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <QTest>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/dialogs/where_is_next_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/larger_plan.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wizard.h"
#include "jobfile/records/stakeout_records.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

constexpr ControlId kShowStationOffset{32916};

constexpr DialogId kLinePage{2070};
constexpr DialogId kStakedPointPrompt{2030};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSide{906};
constexpr ControlId kElevation{1423};
constexpr ControlId kElevationLabel{1287};
constexpr ControlId kStore{478};
constexpr ControlId kView{1118};
constexpr ControlId kFirstCoordinate{380};
constexpr ControlId kMode{1175};

/// A fence due north, 2 m west of the rover, from 30 m south of it to 70 m north.
class GnssShowStationOffset : public GnssStaking {
 protected:
  /// Runs the routine from its tile under the script, which must close it.
  void RunFromTheTile(const ::test::Surveyor::Script& script) {
    CommandTable roads;
    RegisterRoadCommands(roads);
    surveyor.Expect(kLinePage, script);
    EXPECT_TRUE(roads.Run(kShowStationOffset));
  }

  GnssShowStationOffset() {
    const CLocation here = RoverGrid();
    job.AddPoint("A", here.Add({-2, -30, 0}));
    job.AddPoint("B", here.Add({-2, 70, 0}));
    CPolyRecord fence(PolyKind::Polyline);
    EXPECT_EQ(fence.BuildFromText(job, "A,B"), PointListResult::Built);
    fence.SetName("Fence");
    EXPECT_TRUE(job.Polylines().SavePolyline(fence));
    RememberedLine().ShareData(fence);
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
  }

  /// The job's setup has a base at a point 40 m north-east of the rover, whose corrections the rover receives, and
  /// the rover collects data for a point.
  bool SurveyBesideABase() {
    job.AddPoint("BASE", RoverGrid().Add({40, 40, 0}));
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    if (!gnss.SetGnssBaseReceiver({.name = "Base"}, {}) || !gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) ||
        !gnss.SetGnssBase("BASE", {}, false))
      return false;
    rover->m_surveys = true;
    // The base broadcasts the position of the point it stands on.
    const CLocation mark = job.Point("BASE").GetGeodeticPosition();
    rover->m_base = LatLngHt{mark.x, mark.y, mark.z};
    return true;
  }
};

TEST_F(GnssShowStationOffset, TheRoversStationAndOffsetAreShownAndStoredAgainstTheLine) {
  const CFormatSettings kept = GetFormatSettings();
  GetFormatSettings().m_elevation = 1;
  RunFromTheTile([&] {
    ASSERT_TRUE(surveyor.IsOpen(kLinePage));
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(1030));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    EXPECT_EQ(surveyor.Text(kSide), LoadResourceString(TextId{3417}));
    EXPECT_EQ(surveyor.Text(kElevation), FormatElevation(RoverGrid().z)) << "the rover's elevation as elevations show";
    EXPECT_EQ(surveyor.Text(kElevationLabel), "Elevation") << "the rover's, not the line's";
    // The plan shows the rover and its foot on the fence, 2 m apart, with 35 % of that beyond each, and an eighth of
    // the whole more on each side.
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(plan, nullptr);
    EXPECT_NEAR(plan->GetViewExtents().Width(), 2 * 1.7 * 1.25, 0.01);
    surveyor.Picture("show_station_offset_gps");
    // The coordinates view shows where the rover stands.
    surveyor.Click(kView);
    EXPECT_TRUE(surveyor.IsVisible(kFirstCoordinate));
    EXPECT_FALSE(surveyor.IsVisible(kStation));
    surveyor.Click(kView);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  GetFormatSettings() = kept;
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 1030, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 2, 1e-3) << "right of the line is positive";
  const auto points = job.GetPointDatabase().Points();
  const QString described = FormatStation(1030) + " " + FormatDistanceValue(2);
  EXPECT_EQ(
      std::ranges::count_if(points, [&](const CPointRecord* point) { return point->GetDescription() == described; }), 1)
      << "the stored point is described by its station and offset";
}

// With a receiver the line page's setup button is the rover's antenna height, never a total station's setup; a
// receiver whose antenna is another's ends the routine as its first page opens, as every GNSS routine does.
TEST_F(GnssShowStationOffset, TheLinePagesSetupButtonSetsTheRoverAntennaHeight) {
  constexpr DialogId kAntennaHeightDialog{1974};
  constexpr ControlId kHeight{1450};
  constexpr ControlId kSetupButton{334};
  RunFromTheTile([&] {
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(TextId{2125}));
    surveyor.Expect(kAntennaHeightDialog, [&] {
      surveyor.Type(kHeight, "1.8");
      surveyor.Ok();
    });
    surveyor.Click(kSetupButton);
    EXPECT_TRUE(surveyor.IsOpen(kLinePage));
    surveyor.Cancel();
  });
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(ActiveReceiver(), antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.8, 1e-9);

  CAntenna foreign;
  foreign.SetUnknownAntenna(2);
  foreign.m_brand = "another receiver";
  ASSERT_EQ(rtkSetReceiverAntenna(ActiveReceiver(), foreign), rtkReceiverError::Ok);
  // The surveyor fails the test on any screen that is shown.
  CommandTable roads;
  RegisterRoadCommands(roads);
  EXPECT_TRUE(roads.Run(kShowStationOffset));
}

// The store plays its sound before the point's prompt unless that prompt asks for every detail: with the layer
// asked for, and with nothing asked for.
TEST_F(GnssShowStationOffset, TheStorePlaysItsSoundAlsoWhenThePromptAsksForSomeDetails) {
  for (const bool layer : {true, false}) {
    GetSettings().m_stake.promptLayer = layer;
    std::optional<::test::SoundRecorder> heard;
    RunFromTheTile([&] {
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      heard.emplace();
      surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kStore);
      EXPECT_EQ(heard->Count(FeedbackSound::Success), 1) << "layer asked: " << layer;
      heard.reset();
      surveyor.Cancel();
    });
  }
  GetSettings().m_stake.promptLayer = false;
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), 2u);
}

// The next routine starts from the point just stored: "Where is next point" offers it as the point the surveyor
// stands on.
TEST_F(GnssShowStationOffset, WhereIsNextPointStartsFromThePointJustStored) {
  constexpr ControlId kWhereIsNextPoint{32870};
  constexpr DialogId kWhereIsNextPointSetup{1994};
  constexpr ControlId kCurrentPoint{604};
  StakeMemoryOfTheRun().lastStakedPointName = "A";
  RunFromTheTile([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const QString stored = job.m_lastPointName;
  ASSERT_NE(job.GetPointDatabase().FindPointByName(stored), nullptr);
  ASSERT_NE(stored, "A");
  CommandTable frame;
  frame.AddScreen<CWhereIsNextPointWizard>(kWhereIsNextPoint);
  surveyor.Expect(kWhereIsNextPointSetup, [&] {
    EXPECT_EQ(surveyor.Text({kCurrentPoint, kRowEdit}), stored);
    surveyor.Cancel();
  });
  EXPECT_TRUE(frame.Run(kWhereIsNextPoint));
}

// When the fix is lost the plan shows the line alone: no rover, no line to its foot.
TEST_F(GnssShowStationOffset, WithoutAFixThePlanNoLongerShowsTheLastPosition) {
  RunFromTheTile([&] {
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{578}));
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !plan->GetPreviewItems().locations.empty(); }))
        << "the plan never drew the rover";
    rover->m_solution = SolutionType::NoPosition;
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) == "---"; }));
    const PreviewItems& shown = plan->GetPreviewItems();
    EXPECT_TRUE(shown.locations.empty());
    EXPECT_TRUE(shown.lines.empty());
    EXPECT_EQ(shown.sets.size(), 1u) << "the line stays";
    surveyor.Cancel();
  });
}

TEST_F(GnssShowStationOffset, AStoredOrOccupiedPointIsNotProposedUnderABasesName) {
  // After the quick start stored the base, the next free name after it is another base's name; the numbering starts
  // again after 1, as GNSS collection does.
  StoreQuickStartBase();
  rover->m_surveys = true;
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"store", [&] { surveyor.Click(kStore); }},
      {"occupy", [&] { surveyor.Click(kMode); }},
  };
  for (const auto& [what, act] : actions) {
    SCOPED_TRACE(what);
    GetJobDocument()->NextNames().currentPoint = "BASE_1";
    QString proposed;
    RunFromTheTile([&] {
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      proposed = ProposedStakePointName(act);
      surveyor.Cancel();
    });
    EXPECT_EQ(proposed, "2");
  }
}

// Beside a base, an occupied position without corrections is stored only once the surveyor confirms it.
TEST_F(GnssShowStationOffset, AnOccupiedPositionWithoutCorrectionsBesideABaseIsConfirmedFirst) {
  ASSERT_TRUE(SurveyBesideABase());
  // Fixed while the rover is followed; the occupation ends without corrections.
  rover->m_solutionAtStop = SolutionType::Autonomous;
  const std::size_t before = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size();
  for (const DialogResult answer : {DialogResult::Cancel, DialogResult::Ok}) {
    SCOPED_TRACE(answer == DialogResult::Ok ? "confirmed" : "refused");
    RunFromTheTile([&] {
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kMode);
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Expect(kStakedPointPrompt, [&] {
        EXPECT_EQ(surveyor.Title(), LoadResourceString(TextId{3240}));
        answer == DialogResult::Ok ? surveyor.Ok() : surveyor.Cancel();
      });
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
  }
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), before + 1)
      << "stored once, when confirmed";
}

// Beside a base, an occupation that must run its time counts down on the store button, which says Accept once the
// occupation has ended.
TEST_F(GnssShowStationOffset, TheStoreButtonCountsDownTheOccupationsEpochs) {
  ASSERT_TRUE(SurveyBesideABase());
  GnssCriteria& criteria = GetSettings().m_gnssCriteria.stakeout;
  criteria.useDuration = true;
  criteria.duration = 1000;
  criteria.autoAccept = false;
  const QString accept = LoadResourceString(TextId{4797});
  const QString acceptIn = LoadResourceString(TextId{1645});
  RunFromTheTile([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
    EXPECT_EQ(surveyor.Text(kStore), accept) << "no occupation runs while the rover is followed";
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kMode);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStore).startsWith(acceptIn); }))
        << surveyor.Text(kStore).toStdString();
    bool counted = false;
    const int remaining = surveyor.Text(kStore).mid(acceptIn.size()).trimmed().toInt(&counted);
    EXPECT_TRUE(counted && remaining > 0 && remaining <= 1000) << surveyor.Text(kStore).toStdString();
    EXPECT_TRUE(surveyor.IsEnabled(kStore));
    surveyor.Click(kMode);
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStore) == accept; }))
        << surveyor.Text(kStore).toStdString();
    surveyor.Cancel();
  });
}

TEST_F(GnssShowStationOffset, TheLevelBubbleTellsWhenThePoleLeans) {
  rover->m_hasBubble = true;
  RunFromTheTile([&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kBubblePageId));
    ExpectTheBubbleToFollowThePole();
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The larger view of the plan covers the page: the rover is not followed under it, and is again once it closes.
TEST_F(GnssShowStationOffset, TheLargerPlanPausesTheUpdatesUntilItCloses) {
  RunFromTheTile([&] {
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(CShowStationOffsetGps::kPageId));
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStation) != "---"; }));
    ExpectTheLargerPlanToPauseTheUpdates(surveyor);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
