#include <functional>

#include <QTest>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/small_controls.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/sample_roads.h"
#include "corvane/roads/ui/road_commands.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/robotic_stake_fixture.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wizard.h"
#include "instruments/messages.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr DialogId kRoadPage{226};
constexpr DialogId kLinePage{2070};
constexpr DialogId kPickRoadPage{2111};
constexpr ControlId kRoadStationOffset{32918};
constexpr ControlId kShowStationOffset{32916};
constexpr DialogId kShowPage{221};
constexpr ControlId kRoadChoice{1432};
constexpr ControlId kRoadList{4075};
constexpr ControlId kStartStation{555};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kStatus{1107};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSlopeDistance{925};

/// The robotic instrument on a station at 1020, 5040, 101 beside the sample road, with no prompts before storing.
class RoadRobotic : public RoboticStakeTest {
 protected:
  /// Runs the routine from its tile under the script, which must close it; the wizard opens on `page`.
  void RunFromTheTile(ControlId command, DialogId page, const test::Surveyor::Script& script) {
    CommandTable roads;
    RegisterRoadCommands(roads);
    surveyor.Expect(page, script);
    EXPECT_TRUE(roads.Run(command));
  }

  RoadRobotic() {
    job.AddPoint("STN", {1020, 5040, 101});
    job.Occupy("STN");
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    EXPECT_TRUE(GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(sample::StraightRoad("Main")), true));
    // The status that the tracking page shows as the instrument gives it.
    instrument.Change([](test::ScriptedState& state) { state.m_status.SetStatusData_Status("Tracking"); });
  }

  [[nodiscard]] std::vector<CSurveyFileRecordStakeoutLine*> LineStakes() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  }

  /// A fence along easting 1010 from northing 5000 to 5100, the line the show wizard starts with.
  void MakeFence() {
    job.AddPoint("A", {1010, 5000, 100});
    job.AddPoint("B", {1010, 5100, 100});
    CPolyRecord fence(PolyKind::Polyline);
    ASSERT_EQ(fence.BuildFromText(job, "A,B"), PointListResult::Built);
    fence.SetName("Fence");
    ASSERT_TRUE(job.Polylines().SavePolyline(fence));
    RememberedLine().ShareData(fence);
  }

  /// Long enough for a few ticks of the tracking.
  static void SettleFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) test::Surveyor::Settle();
  }

  bool ShowsStationAndOffset(double station, double offset) {
    return test::Surveyor::WaitUntil([&] {
      return surveyor.Text(kStation) == FormatStation(station) && surveyor.Text(kOffset) == FormatDistance(offset);
    });
  }
};

TEST_F(RoadRobotic, TheRoadPageFollowsThePrismAndStoresWhereItStands) {
  WalkTo({1002, 5050, 100.5});
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    EXPECT_FALSE(surveyor.IsVisible(kMeasure));
    // 2 m right of the centreline at station 50, without a press of a button.
    ASSERT_TRUE(ShowsStationAndOffset(50, 2));
    EXPECT_FALSE(surveyor.Text(kStatus).isEmpty());
    surveyor.Picture("road_station_offset_robotic");
    // The surveyor walks on; the values follow.
    WalkTo({997, 5120, 101});
    ASSERT_TRUE(ShowsStationAndOffset(120, -3));
    // A shot without a distance keeps the last position.
    instrument.Change([](test::ScriptedState& state) { state.m_target.reset(); });
    SettleFor(std::chrono::milliseconds(600));
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(120));
    WalkTo({997, 5120, 101});
    ASSERT_TRUE(ShowsStationAndOffset(120, -3));
    surveyor.Click(kStore);
    // Tracking goes on after the store.
    WalkTo({1002, 5050, 100.5});
    ASSERT_TRUE(ShowsStationAndOffset(50, 2));
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 120, 1e-3);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, -3, 1e-3);
}

// The remote control that the page opens, and the stake that it stores, are named after the point stored last, where
// the remote control went on from the last name of the job, that of its control series (W5).
TEST_F(RoadRobotic, TheRemoteControlAndTheStakeAreNamedAfterThePointStoredLast) {
  for (int point = 1; point <= 4; ++point) job.AddPoint(QString("W%1").arg(point), {1100, 5000.0 + point, 100});
  job.Reopen();
  job.Occupy("STN");
  job.Shoot("20", {1030, 5040, 101});
  WalkTo({1002, 5050, 100.5});
  QString remoteName;
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(ShowsStationAndOffset(50, 2));
    surveyor.Expect(DialogId{1887}, [&] {
      remoteName = dynamic_cast<CRemoteControl&>(surveyor.Front()).m_pointName;
      surveyor.Cancel();
    });
    surveyor.Click(ControlId{648});
    ASSERT_TRUE(ShowsStationAndOffset(50, 2)) << "measuring again after the remote control";
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  EXPECT_EQ(remoteName, "21");
  job.Reopen();
  ASSERT_EQ(LineStakes().size(), 1u);
  EXPECT_EQ(job.PointNames(), "1 20 21 STN W1 W2 W3 W4");
}

TEST_F(RoadRobotic, SettingsEndedWithOkRefreshTheMeasuringPage) {
  constexpr DialogId kProgramSettings{158};
  constexpr ControlId kSettingsTabs{489};
  constexpr ControlId kSettingsOptions{1514};
  constexpr TextId kOnRequest{3554};
  MakeFence();
  WalkTo({1002, 5050, 100.5});
  struct Routine {
    const char* name;
    ControlId command;
    DialogId firstPage;
    unsigned help;
    std::function<void()> pickLine;
    double station;
    double offset;
  };
  const Routine routines[] = {
      {"road", kRoadStationOffset, kPickRoadPage, 2105,
       [&] {
         surveyor.Choose({kRoadChoice, kRoadList}, "Main");
       },
       50, 2},
      {"line", kShowStationOffset, kLinePage, 33343,
       [&] {
         surveyor.Type({kStartStation, kRowEdit}, "0");
       },
       50, 8},
  };
  // From the wizard's settings button: ticks or clears refreshing only on request, and confirms.
  const auto measureOnRequest = [&](bool onRequest) {
    surveyor.Expect(kProgramSettings, [&, onRequest] {
      surveyor.Choose(kSettingsTabs, "Stakeout");
      auto& options = dynamic_cast<COptionListCtrl&>(*surveyor.Find(kSettingsOptions));
      const int row = static_cast<int>(surveyor.Entries(kSettingsOptions).indexOf(LoadResourceString(kOnRequest)));
      ASSERT_GE(row, 0);
      options.SetCheck(row, onRequest);
      surveyor.Ok();
    });
    surveyor.Click(kIdSettings);
  };
  for (const Routine& routine : routines) {
    SCOPED_TRACE(routine.name);
    RunFromTheTile(routine.command, routine.firstPage, [&] {
      EXPECT_EQ(dynamic_cast<const CWizardCE&>(surveyor.Front()).GetHelpId(), routine.help);
      routine.pickLine();
      surveyor.Next();
      ASSERT_TRUE(ShowsStationAndOffset(routine.station, routine.offset));
      EXPECT_FALSE(surveyor.Text(kStatus).isEmpty());
      // The page stops tracking under the settings and takes up what they decide once they close.
      measureOnRequest(true);
      EXPECT_TRUE(surveyor.IsVisible(kMeasure));
      EXPECT_TRUE(surveyor.Text(kStatus).isEmpty());
      WalkTo({997, 5120, 101});
      SettleFor(std::chrono::milliseconds(600));
      EXPECT_EQ(surveyor.Text(kStation), FormatStation(routine.station)) << "nothing measured before the press";
      measureOnRequest(false);
      EXPECT_FALSE(surveyor.IsVisible(kMeasure));
      EXPECT_FALSE(surveyor.Text(kStatus).isEmpty());
      WalkTo({1002, 5050, 100.5});
      WalkTo({997, 5120, 101});
      EXPECT_TRUE(ShowsStationAndOffset(120, routine.name == std::string_view("road") ? -3 : 13));
      surveyor.Cancel();
    });
    WalkTo({1002, 5050, 100.5});
  }
}

// A link that is lost while the page tracks is restored on the instrument's port; one that cannot be restored ends the
// routine, as nothing more can be measured.
TEST_F(RoadRobotic, ALostLinkIsRestoredAndOneThatCannotBeEndsTheRoutine) {
  constexpr int kShotsWhileLost = 20;
  const auto loseTheLink = [&] {
    for (int shot = 0; shot < kShotsWhileLost; ++shot) instrument.QueueFailure(InstError::PortNotOpen);
  };
  WalkTo({1002, 5050, 100.5});
  bool closedByItself = false;
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(ShowsStationAndOffset(50, 2));
    loseTheLink();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("SmartConnect") > 0; }));
    instrument.Change([](test::ScriptedState& state) { state.m_script.clear(); });
    WalkTo({997, 5120, 101});
    ASSERT_TRUE(ShowsStationAndOffset(120, -3)) << "tracking again once connected";

    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    loseTheLink();
    closedByItself = test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kRoadPage); });
    if (!closedByItself) surveyor.Cancel();
  });
  EXPECT_TRUE(closedByItself);
  EXPECT_TRUE(LineStakes().empty());
}

TEST_F(RoadRobotic, MeasuringOnDemandTakesOneShotPerPress) {
  GetSettings().m_stake.manualUpdating = true;
  WalkTo({1002, 5050, 100.5});
  RunFromTheTile(kRoadStationOffset, kPickRoadPage, [&] {
    surveyor.Choose({kRoadChoice, kRoadList}, "Main");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kRoadPage));
    EXPECT_TRUE(surveyor.IsVisible(kMeasure));
    SettleFor(std::chrono::milliseconds(600));
    EXPECT_EQ(surveyor.Text(kStation), "---") << "nothing measured before the press";
    EXPECT_TRUE(surveyor.Text(kStatus).isEmpty());
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kStation), FormatStation(50));
    EXPECT_EQ(surveyor.Text(kOffset), FormatDistance(2));
    surveyor.Cancel();
  });
}

TEST_F(RoadRobotic, TheShowPageFollowsThePrismAlongTheLineAndDropsAShotWithoutDistance) {
  MakeFence();
  WalkTo({1008.5, 5030, 100.2});
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kLinePage));
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    EXPECT_FALSE(surveyor.IsVisible(kMeasure));
    ASSERT_TRUE(ShowsStationAndOffset(1030, 1.5));
    surveyor.Picture("show_station_offset_robotic");
    WalkTo({1012, 5060, 100});
    ASSERT_TRUE(ShowsStationAndOffset(1060, 2));
    instrument.Change([](test::ScriptedState& state) { state.m_target.reset(); });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kSlopeDistance) == "---"; }));
    surveyor.ExpectMessage(TextId{2686});
    surveyor.Click(kStore);
    WalkTo({1012, 5060, 100});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kSlopeDistance) != "---"; }));
    ASSERT_TRUE(ShowsStationAndOffset(1060, 2));
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const std::vector<CSurveyFileRecordStakeoutLine*> stakes = LineStakes();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 1060, 1e-3);
}

TEST_F(RoadRobotic, ATargetOfAnotherKindWhileTrackingSendsTheSettingsOncePerChange) {
  instrument.SetCaps(InstCaps::ExchangesSettings);
  MakeFence();
  WalkTo({1008.5, 5030, 100.2});
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    ASSERT_TRUE(ShowsStationAndOffset(1030, 1.5));
    const int before = instrument.Count("SendSettingsToInstrument");
    const TargetTypes start = GetJobDocument()->GetCurrentSetup().GetCurrentTargetType();
    const TargetTypes other = start == TargetTypes::Prism ? TargetTypes::Reflectorless : TargetTypes::Prism;
    // The program offers each instrument event to the screens that asked for them.
    for (const TargetTypes type : {start, other, other, start}) {
      for (const WindowHandle window : CDialogCE::GetAppWindows()) {
        std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, type);
      }
    }
    EXPECT_EQ(instrument.Count("SendSettingsToInstrument") - before, 2);
    surveyor.Cancel();
  });
}

// A target chosen while the line page shows, before the tracking page has opened, is the one that a later change on
// the tracking page is counted from: going back to the kind the routine started with sends the settings again.
TEST_F(RoadRobotic, ATargetChosenOnTheLinePageCountsForTheTrackingPage) {
  instrument.SetCaps(InstCaps::ExchangesSettings);
  MakeFence();
  WalkTo({1008.5, 5030, 100.2});
  RunFromTheTile(kShowStationOffset, kLinePage, [&] {
    CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
    const TargetTypes start = setup.GetCurrentTargetType();
    const TargetTypes other = start == TargetTypes::Prism ? TargetTypes::Reflectorless : TargetTypes::Prism;
    ASSERT_TRUE(setup.GetTargetStore().SelectTargetOfType(other));
    // The program offers each instrument event to the screens that asked for them.
    const auto offerTargetChange = [](TargetTypes type) {
      for (const WindowHandle window : CDialogCE::GetAppWindows()) {
        std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, type);
      }
    };
    offerTargetChange(other);
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kShowPage));
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !surveyor.IsVisible(kMeasure); })) << "the page tracks";
    SettleFor(std::chrono::milliseconds(400));
    const int before = instrument.Count("SendSettingsToInstrument");
    offerTargetChange(start);
    EXPECT_EQ(instrument.Count("SendSettingsToInstrument") - before, 1);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The larger view of a small plan covers the page: the prism is not followed under it, and is again once it closes.
// The road routine's plan lies on a result tab, the line routine's on the page itself.
TEST_F(RoadRobotic, TheLargerPlanPausesTheTrackingUntilItCloses) {
  constexpr DialogId kPreview{1865};
  constexpr ControlId kPlanMap{578};
  MakeFence();
  struct Case {
    const char* routine;
    ControlId command;
    DialogId firstPage;
    std::function<void()> start;
    CLocation first, second;
    double firstStation, firstOffset, secondStation, secondOffset;
  };
  const std::vector<Case> cases{
      {"road",
       kRoadStationOffset,
       kPickRoadPage,
       [&] {
         surveyor.Choose({kRoadChoice, kRoadList}, "Main");
         surveyor.Next();
       },
       {1002, 5050, 100.5},
       {997, 5120, 101},
       50,
       2,
       120,
       -3},
      {"line",
       kShowStationOffset,
       kLinePage,
       [&] {
         surveyor.Type({kStartStation, kRowEdit}, "1000");
         surveyor.Next();
       },
       {1008.5, 5030, 100.2},
       {1012, 5060, 100},
       1030,
       1.5,
       1060,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    WalkTo(c.first);
    RunFromTheTile(c.command, c.firstPage, [&] {
      c.start();
      ASSERT_TRUE(ShowsStationAndOffset(c.firstStation, c.firstOffset));
      // The page's station is read while the plan is over it: once the plan closes, the page follows again as soon as
      // the next position comes.
      const platform::Window* station = surveyor.Find(kStation);
      ASSERT_TRUE(station);
      bool opened = false;
      surveyor.Expect(kPreview, [&] {
        opened = true;
        WalkTo(c.second);
        SettleFor(std::chrono::milliseconds(800));
        EXPECT_EQ(station->GetWindowText(), FormatStation(c.firstStation)) << "not followed under the larger plan";
        surveyor.CloseWindow();
      });
      auto* plan = dynamic_cast<QWidget*>(surveyor.Find(kPlanMap));
      ASSERT_TRUE(plan);
      QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() - 3, 3));
      test::Surveyor::Settle();
      EXPECT_TRUE(opened);
      EXPECT_TRUE(ShowsStationAndOffset(c.secondStation, c.secondOffset)) << "followed again once it closed";
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
