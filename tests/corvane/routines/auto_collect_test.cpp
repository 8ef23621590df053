#include "corvane/routines/ui/auto_collect.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include <QTimer>

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/robotic_sokkia_station.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/drivers/zeiss/zeiss_frames.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/link_wait.h"
#include "support/instruments/robotic_sokkia_by_radio.h"
#include "support/program/coded_screens.h"
#include "support/program/job_builder.h"
#include "support/program/level_run_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kTrigger{531};
constexpr ControlId kAmount{520};
constexpr ControlId kStartStop{1715};
constexpr ControlId kStatus{662};
constexpr TextId kNeedsElevations{7634};
constexpr TextId kCannotTrack{2718};
constexpr ControlId kAutomaticCollection{2165};
constexpr DialogId kSetupPage{2164};
constexpr int kShotsWhileLost = 20;

class AutoCollect : public RoutineFixture {
 protected:
  AutoCollect() { GetSettings().m_surveying.promptDesc = false; }
  ~AutoCollect() override { GetSettings().m_surveying = m_surveying; }

  /// The telescope follows the prism to the mark.
  void WalkTo(const CLocation& mark) {
    const CShotData shot = job.Sight(mark);
    instrument.AimAt({shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance});
  }

  /// Several of the page's 200 ms ticks.
  static void LetTicksPass(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      test::Surveyor::Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  /// The continuous shots find the instrument disconnected for a while.
  void LoseInstrument() {
    for (int shot = 0; shot < kShotsWhileLost; ++shot) instrument.QueueFailure(InstError::PortNotOpen);
  }

  [[nodiscard]] bool Has(const QString& name) const { return job.GetPointDatabase().FindPointByName(name) != nullptr; }

  /// Runs the wizard from its command, for an instrument that tracks, under the script.
  void CollectFromTheMenu(const test::Surveyor::Script& script) {
    instrument.SetCaps(InstCaps::Tracks);
    surveyor.Expect(kSetupPage, script);
    commands.Run(kAutomaticCollection);
  }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
};

TEST_F(AutoCollect, TheCommandRefusesAnInstrumentThatCannotTrack) {
  surveyor.ExpectMessage(kCannotTrack);
  commands.Run(kAutomaticCollection);
}

TEST_F(AutoCollect, APointIsStoredAtTheStartAndOnceThePrismIsFarEnoughFromTheLast) {
  const CLocation start{5030, 5040, 101};
  const CLocation near{5033, 5044, 101};
  const CLocation far{5036, 5052, 101.5};
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    WalkTo(start);
    surveyor.Click(kStartStop);
    EXPECT_TRUE(Has("3"));
    // Five metres on: no point yet.
    WalkTo(near);
    LetTicksPass(std::chrono::milliseconds(800));
    EXPECT_FALSE(Has("4"));
    WalkTo(far);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Has("4"); }));
    surveyor.Picture("auto_collect");
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(start));
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt(far));
}

// A first point named for the benchmark that a level loop opens on is offered only another name, and says why: in the
// benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(AutoCollect, AFirstPointNamedForALoopsBenchmarkIsOfferedOnlyAnotherName) {
  constexpr ControlId kFirstPoint{446};
  const CLocation start{5030, 5040, 101};
  const LoopBenchmark benchmark(job, "BM1", {5100, 5000, 100.5});
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Type(kFirstPoint, "BM1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, DialogId{1863});
    surveyor.Next();
    WalkTo(start);
    surveyor.Click(kStartStop);
    EXPECT_TRUE(Has("BM2"));
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("BM2").GetGridLocation(), IsAt(start)) << "the first point under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

// The surveyor's Cancel, tapped while the waiting box waits for the first shot, reaches the box through the window
// system's queue as a real tap does, and stops the collection then: the instrument here ends no shot by itself.
TEST_F(AutoCollect, CancelTappedWhileTheFirstShotIsAwaitedStopsTheCollectionThen) {
  constexpr DialogId kWaitingBox{21001};
  const auto holdShots = [&](bool hold) {
    instrument.Change([hold](test::ScriptedState& state) { state.m_holdingShots = hold; });
  };
  bool released = false;
  // Where the tap is never served, the shot is let end long after, so that the test fails rather than hangs.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [&] {
    released = true;
    holdShots(false);
  });
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    WalkTo({5030, 5040, 101});
    holdShots(true);
    const test::QueuedTap cancel(surveyor, kWaitingBox, platform::kIdCancel);
    giveUp.start(std::chrono::seconds(10));
    surveyor.Click(kStartStop);
    giveUp.stop();
    EXPECT_TRUE(cancel.IsQueued());
    EXPECT_FALSE(released) << "the tap waited until the shot ended";
    EXPECT_FALSE(Has("3")) << "nothing is stored from a cancelled collection";
    surveyor.Cancel();
  });
  holdShots(false);
}

TEST_F(AutoCollect, ALineCodesAttributesAreAskedAtTheFirstPointAndLaterPointsTakeTheirNames) {
  constexpr ControlId kDescription{456};
  constexpr DialogId kPointPrompt{1858};
  ASSERT_TRUE(LoadFenceLibrary(job));
  CodedScreens<PromptScreens> coded;
  job.SetScreens(&coded);
  GetSettings().m_surveying.promptHR = GetSettings().m_surveying.promptLayer = false;
  GetSettings().m_surveying.promptStillPicture = false;
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  const CLocation start{5030, 5040, 101};
  const CLocation far{5036, 5052, 101.5};
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Type(kDescription, "FENCE");
    surveyor.Next();
    WalkTo(start);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStartStop);
    EXPECT_TRUE(Has("3"));
    WalkTo(far);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Has("4"); }));
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  job.SetScreens(&screens);

  EXPECT_EQ(coded.edited.size(), 1) << "the attributes are asked once, at the first point";
  CKdlAttributeBuffer first, later;
  EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes("3", "FENCE", first), 1);
  EXPECT_EQ(first, coded.answer);
  EXPECT_EQ(job.Point("4").GetCodesText(), "FENCE");
  std::ignore = job.FeatureRecords().LoadFeatureAttributes("4", "FENCE", later);
  EXPECT_NE(later, coded.answer) << "a later point is not given the first one's values";
}

TEST_F(AutoCollect, ALostInstrumentIsConnectedAgainAndTheCollectionGoesOnOrEnds) {
  const CLocation start{5030, 5040, 101};
  const CLocation far{5036, 5052, 101.5};
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    WalkTo(start);
    surveyor.Click(kStartStop);
    ASSERT_TRUE(Has("3"));

    LoseInstrument();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("SmartConnect") > 0; }));
    instrument.Change([](test::ScriptedState& state) { state.m_script.clear(); });
    WalkTo(far);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Has("4"); })) << "still collecting once connected again";

    // An instrument that cannot be reached ends the collection.
    const int connections = instrument.Count("SmartConnect");
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    LoseInstrument();
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("SmartConnect") > connections; }));
  });
}

// A robotic instrument leaves its status empty while it locks on: the page shows it so, and says there is no status
// only when it cannot read one.
TEST_F(AutoCollect, TheInstrumentsStatusIsShownAsItGivesItAlsoWhenEmpty) {
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    for (const QString& status : {QString("Tracking"), QString()}) {
      instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kStatus) == status; }, std::chrono::seconds(3)))
          << "shows " << surveyor.Text(kStatus).toStdString() << " for " << status.toStdString();
    }
    surveyor.Cancel();
  });
}

TEST_F(AutoCollect, TheDistanceMeterRunsWhileThePageMeasuresAndGoesOffOnceItIsLeft) {
  const test::FastClock clock;
  instrument.SetCaps(InstCaps::CanStopDistanceMeter);
  instrument.SetCaps(InstCaps::QuickDistanceMeterStop);
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    EXPECT_TRUE(instrument.State().m_distanceMeterOn) << "the continuous shots measure distances";
    LetTicksPass(std::chrono::milliseconds(300));
    EXPECT_EQ(instrument.Count("StopDistanceMeter"), 0) << "not while the page measures";
    surveyor.Back();
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return !instrument.State().m_distanceMeterOn; }));
    surveyor.Cancel();
  });
}

TEST_F(AutoCollect, ACollectionByHeightNeedsASetupWithElevations) {
  job.Occupy("1", "2", SetupFlag::HorizontalOnly);
  CollectFromTheMenu([&] {
    surveyor.Choose(kTrigger, 2);
    surveyor.Type(kAmount, "1");
    surveyor.ExpectMessage(kNeedsElevations);
    surveyor.Next();
    surveyor.Cancel();
  });
}

/// A radio frame as the Zeiss modem's manual lays it out, around a line that needs no stuffing.
QByteArray ZeissFrame(const QByteArray& line) {
  return QByteArray("\xAA\x44\x11\x00\x4B\x00\x00", 7) + char(line.size()) + QByteArray(3, '\0') + line;
}

QByteArray ZeissLine(const QString& command) {
  return instruments::ZeissChecksumLine(command).toLatin1();
}

/// A robotic Zeiss operated by radio from the pole, on COM1, that tracks the prism and measures to it.
void PlayRemoteZeiss(test::FakeDevice& radio, const QString& measurement) {
  for (const char* command : {"$SEDMCOARSE", "$DFLCK0", "$DTRK1", "$STDISTON"}) {
    radio.On(ZeissFrame(ZeissLine(command)), ZeissFrame(ZeissLine("$S00")));
  }
  radio.On(ZeissFrame(ZeissLine("$GLEVSTAT")), ZeissFrame("$LevStat1\r\n"));
  radio.On(ZeissFrame(ZeissLine("$GTRKSTATUS")), ZeissFrame("$S11\r\n"));
  radio.On(ZeissFrame(ZeissLine("$GBATT0")), ZeissFrame("$Battery 75\r\n"));
  for (const char* measure : {"$DMSR0", "$DMSR1", "$DMSR2"}) {
    radio.On(ZeissFrame(ZeissLine(measure)), ZeissFrame(ZeissLine(measurement)));
  }
}

/// The collection's page with a real driver: a robotic Zeiss on its radio, on the routines' station.
class AutoCollectWithAZeiss : public testing::Test {
 protected:
  AutoCollectWithAZeiss() {
    GetSettings().m_surveying.promptDesc = false;
    instruments::iEnableRemoteControl(true);
    instruments::iSetSurveyUnits(DistanceUnit::Metres);
    instruments::iSetAngleUnits(AngleUnit::Degrees);
    job.SetScreens(&screens);
    OccupyStation(job);
    RegisterRoutineCommands(commands);
  }
  ~AutoCollectWithAZeiss() override {
    job.SetScreens(nullptr);
    GetSettings().m_surveying = m_surveying;
  }

  [[nodiscard]] bool Has(const QString& name) const { return job.GetPointDatabase().FindPointByName(name) != nullptr; }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  const test::FastClock clock{20};
  test::WiredInstrument radio{instruments::brand::kZeiss, instruments::CZeiss::kRobotic, {"RemoteControl=1"}};
  StationJob job;
  PromptScreens screens;
  test::Surveyor surveyor;
  CommandTable commands;
};

// The radio's cable is pulled in the middle of the collection: the port can no longer be opened, and the page connects
// the instrument again as long as it stays so. It stays open, and collects again once the cable is back.
TEST_F(AutoCollectWithAZeiss, ACableThatIsPulledAndPluggedInAgainLeavesTheCollectionOpenAndCollecting) {
  PlayRemoteZeiss(radio, "$Hz 245.2810 V1 90.1530 D 123.457");
  std::optional<test::FakeDevice> pluggedInAgain;
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Choose(kTrigger, 1);
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    surveyor.Click(kStartStop);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return Has("3"); }));

    radio.Unplug();
    ASSERT_TRUE(test::Surveyor::WaitUntil(
        [&] { return instruments::iGetLastError(radio) == instruments::InstError::PortNotOpen; }));
    // The page's ticks meet the disconnected instrument over and over while the cable is out.
    const auto outUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() > outUntil; }));
    ASSERT_FALSE(dynamic_cast<CDialogCE&>(surveyor.Front()).HasEnded()) << "the collection ended with the cable out";

    pluggedInAgain.emplace(1);
    PlayRemoteZeiss(*pluggedInAgain, "$Hz 245.2810 V1 90.1530 D 100.000");
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Has("4"); })) << "not collecting once the cable is back";
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  commands.Run(kAutomaticCollection);
  ASSERT_TRUE(Has("4"));
  EXPECT_NEAR(job.Point("4").GetGridLocation().HorizontalDistanceTo({5000, 5000}), 100, 0.1);
}

/// The collection's page with a real driver.
class AutoCollectWithARoboticSokkia : public RoutinesWithARoboticSokkia {
 protected:
  [[nodiscard]] bool Has(const QString& name) const { return job.GetPointDatabase().FindPointByName(name) != nullptr; }
};

// The radio drops in the middle of the collection: the page waits for the link once the status stream has kept
// silent for its time, and collects again once the instrument answers, where it learnt of the lost link only when it
// next read the link figure for its display, up to a minute on, its shots failing meanwhile.
TEST_F(AutoCollectWithARoboticSokkia, ARadioThatDropsIsWaitedForWithoutWaitingForTheLinkFigure) {
  // The stream's silence of fifteen seconds tells the lost link; the figure for the display is read once a minute.
  constexpr auto kPromptly = std::chrono::seconds(30);
  ASSERT_TRUE(test::Eventually([&] { return instruments::iSmartDetect(radio); })) << "the instrument never connected";
  platform::Clock::time_point dropped{};
  std::optional<platform::Clock::duration> waitedAfter;
  const test::LinkWaitAnswer answer([&] { return sokkia->HasDropped(); },
                                    [&] {
                                      waitedAfter = platform::Clock::now() - dropped;
                                      sokkia->ComeBack();
                                    });
  surveyor.Expect(kSetupPage, [&] {
    surveyor.Choose(kTrigger, static_cast<int>(AutoCollectTrigger::Distance));
    surveyor.Type(kAmount, "10");
    surveyor.Next();
    surveyor.Click(kStartStop);
    ASSERT_TRUE(Has("3"));

    dropped = platform::Clock::now();
    sokkia->Drop();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return waitedAfter.has_value(); }, std::chrono::seconds(60)))
        << "the link was never waited for";
    EXPECT_LT(*waitedAfter, kPromptly) << "the lost link was waited for only once the page read the link figure";
    sokkia->MoveTo(job.Sight({5036, 5052, 101.5}));
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Has("4"); })) << "not collecting once the link is back";
    surveyor.Click(kStartStop);
    surveyor.Cancel();
  });
  commands.Run(kAutomaticCollection);
  EXPECT_EQ(answer.WaitedWith(), LoadResourceString(TextId{3790}));
}

}  // namespace
}  // namespace corvane
