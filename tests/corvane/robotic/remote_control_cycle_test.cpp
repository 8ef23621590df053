#include "corvane/robotic/remote_control_cycle.h"

#include "corvane/frame/application.h"
#include "framework/text/resource_strings.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kInstrumentBusy{4357};

/// Takes the place of the remote control: measures through the application, and remembers what it was shown.
class RecordingScreen : public RemoteControlScreen {
 public:
  bool StartContinuousShot(std::uint32_t wantedValues, bool /*restart*/) override {
    ++starts;
    return CCorvaneApp::StartContinuousShot(wantedValues, 0, false);
  }
  void CancelAsyncOperation(bool stopDistanceMeter) override { CCorvaneApp::CancelAsyncOperation(stopDistanceMeter); }
  bool FetchContinuousShot(CShotData& shot) override { return CCorvaneApp::GetShotDataContinuous(shot); }
  void RefreshAssist() override { ++assistRefreshes; }
  void UpdatePages(const CShotData& shot) override { pages.push_back(shot); }
  void OnDistanceShot(const CShotData& shot) override { distanceShots.push_back(shot); }
  void ShowTexts(const RemoteControlTexts& shown) override { texts.push_back(shown); }
  void ShowLiveIcon(bool lit) override { icons.push_back(lit); }

  int starts = 0;
  int assistRefreshes = 0;
  std::vector<CShotData> pages;
  std::vector<CShotData> distanceShots;
  std::vector<RemoteControlTexts> texts;
  std::vector<bool> icons;
};

/// The cycle of a robotic instrument on a setup at 1000, 1000, 10, with the clock held so that the test decides when
/// the next continuous shot is due.
class RemoteControlCycleTest : public testing::Test {
 protected:
  RemoteControlCycleTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
  }
  ~RemoteControlCycleTest() override { cycle.SuspendUpdates(false); }

  void Sight(const CLocation& mark, bool withDistance = true) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, withDistance ? sight.m_slopeDistance : kUnset});
  }
  /// One tick, once the instrument has taken its next continuous shot.
  void Tick() {
    WaitWhileShooting();
    // Counted first: the shot that the clock makes due may come before the next line.
    const int shots = instrument.Count("Shoot");
    clock.Advance(RemoteControlCycle::kPeriod + 1ms);
    test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") > shots; });
    WaitWhileShooting();
    cycle.UpdateStatus();
  }
  /// The worker hands a shot over and times the next one from its end, which the held clock must not pass first.
  static void WaitWhileShooting() {
    test::Surveyor::WaitUntil([] { return !instruments::iGetInstrument()->IsLockHeld(); });
  }

  test::HeldClock clock;
  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  RecordingScreen screen;
  RemoteControlCycle cycle{screen};
};

TEST_F(RemoteControlCycleTest, ALiveShotWithADistanceReachesThePagesCompleteAndTheCycleStartsOnlyOnce) {
  Sight({1030, 1040, 12.5});
  cycle.SetDistanceMode(true);
  EXPECT_TRUE(cycle.ResumeUpdates(true));
  EXPECT_FALSE(cycle.ResumeUpdates(true)) << "resuming a running cycle starts nothing";
  EXPECT_EQ(screen.starts, 1);

  cycle.UpdateStatus();
  ASSERT_EQ(screen.pages.size(), 1U);
  EXPECT_NEAR(screen.pages.back().m_horizontalDistance, 50.0, 1e-6);
  EXPECT_EQ(screen.distanceShots.size(), 1U) << "the aim page takes the distance";
  EXPECT_TRUE(cycle.IsShotComplete());
  EXPECT_NEAR(cycle.GetLastCompleteShot().m_slopeDistance, job.Sight({1030, 1040, 12.5}).m_slopeDistance, 1e-9);
}

TEST_F(RemoteControlCycleTest, MissingDistancesAreToldOnceAfterTwelveCyclesUnlessTheInstrumentCountsThem) {
  for (const bool instrumentCounts : {false, true}) {
    instrument.SetCaps(InstCaps{87}, instrumentCounts ? 1 : 0);
    Sight({1030, 1040, 12.5}, /*withDistance=*/false);
    cycle.SetDistanceMode(true);
    std::ignore = cycle.ResumeUpdates(false);
    const test::SoundRecorder heard;
    for (int cycleCount = 1; cycleCount <= 12; ++cycleCount) Tick();
    EXPECT_EQ(heard.Count(FeedbackSound::Warning), 0);
    for (int cycleCount = 13; cycleCount <= 20; ++cycleCount) Tick();
    EXPECT_EQ(heard.Count(FeedbackSound::Warning), instrumentCounts ? 0 : 1);
    EXPECT_FALSE(cycle.IsShotComplete());
    EXPECT_EQ(cycle.GetLastCompleteShot().m_slopeDistance, RemoteControlCycle::kNoDistance)
        << "the angles stand for a shot without a distance";
    cycle.SuspendUpdates(false);
  }
}

TEST_F(RemoteControlCycleTest, AShotOlderThanFiveSecondsRefreshesThePagesWithAnInvalidShot) {
  Sight({1030, 1040, 12.5});
  std::ignore = cycle.ResumeUpdates(false);
  cycle.UpdateStatus();
  CCorvaneApp::CancelAsyncOperation(false);  // no further shots come
  screen.pages.clear();

  clock.Advance(4000ms);
  cycle.UpdateStatus();
  EXPECT_TRUE(screen.pages.empty()) << "a shot may go missing for a while";
  clock.Advance(1001ms);
  cycle.UpdateStatus();
  ASSERT_EQ(screen.pages.size(), 1U);
  EXPECT_FALSE(IsSet(screen.pages.back().m_horizontalAngle));
  EXPECT_TRUE(screen.texts.back().status.isEmpty()) << "without a shot there is no status";
}

TEST_F(RemoteControlCycleTest, DuringAnOperationOnlyTheLinkAndTheBlinkingStatusChange) {
  Sight({1030, 1040, 12.5});
  instrument.SetCaps(InstCaps::LinkStatus);
  std::ignore = cycle.ResumeUpdates(false);
  cycle.UpdateStatus();
  const QString status = cycle.GetTexts().status;
  CCorvaneApp::CancelAsyncOperation(false);
  screen.pages.clear();
  const int assistRefreshes = screen.assistRefreshes;

  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  ASSERT_TRUE(iTurnTo(instrument, 1.0, 1.5));
  const QString busy = LoadResourceString(kInstrumentBusy);
  QStringList shown;
  for (int cycleCount = 0; cycleCount < 6; ++cycleCount) {
    clock.Advance(RemoteControlCycle::kPeriod);
    cycle.UpdateStatus();
    shown << cycle.GetTexts().status;
  }
  instrument.Change([](test::ScriptedState& state) { state.m_holding = false; });
  test::Surveyor::WaitUntil([&] { return !iWaitingForAsyncOp(instrument); });

  EXPECT_TRUE(screen.pages.empty()) << "no shot is fetched meanwhile";
  EXPECT_EQ(screen.assistRefreshes, assistRefreshes) << "nor is the assist refreshed";
  // The busy text at once, then the status again no sooner than half a second later.
  EXPECT_EQ(shown, QStringList({busy, busy, busy, status, status, status}));
}

// An instrument that is asked for its status once an hour, as a servo instrument is, must not go on saying that it is
// busy after a turn that ended while the busy text was up.
TEST_F(RemoteControlCycleTest, WhenAnOperationEndsTheStatusItHadComesBack) {
  instrument.SetCaps(InstCaps::KeepAliveIntervalMs, 3'600'000);
  instrument.Change([](test::ScriptedState& state) { state.m_status.SetStatusData_Status("Ready"); });
  Sight({1030, 1040, 12.5});
  std::ignore = cycle.ResumeUpdates(false);
  cycle.UpdateStatus();
  ASSERT_EQ(cycle.GetTexts().status, "Ready");
  cycle.SuspendUpdates(false);

  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  ASSERT_TRUE(iTurnTo(instrument, 1.0, 1.5));
  clock.Advance(RemoteControlCycle::kPeriod);
  cycle.UpdateStatus();
  ASSERT_EQ(cycle.GetTexts().status, LoadResourceString(kInstrumentBusy));
  instrument.Change([](test::ScriptedState& state) { state.m_holding = false; });
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !iWaitingForAsyncOp(instrument); }));

  std::ignore = cycle.ResumeUpdates(false);
  Tick();
  EXPECT_EQ(screen.texts.back().status, "Ready");
}

// An instrument may leave its status empty on purpose, as a robotic one does while it locks on after a search: the
// remote control then shows nothing rather than saying that there is no status.
TEST_F(RemoteControlCycleTest, TheStatusIsShownAsTheInstrumentGivesItAlsoWhenItIsEmpty) {
  Sight({1030, 1040, 12.5});
  std::ignore = cycle.ResumeUpdates(false);
  for (const QString& status : {QString("Locked"), QString()}) {
    instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
    Tick();
    EXPECT_EQ(cycle.GetTexts().status, status);
  }
}

TEST_F(RemoteControlCycleTest, ATelescopeOnFaceTwoLeavesItsShotForTheNextMeasurement) {
  CShotData onFace2 = StationJob::OnFace2(job.Sight({1030, 1040, 12.5}));
  instrument.AimAt({onFace2.m_horizontalAngle, onFace2.m_zenithAngle, onFace2.m_slopeDistance});
  std::ignore = cycle.ResumeUpdates(false);
  cycle.UpdateStatus();
  EXPECT_NEAR(cycle.GetFaceTwoShot().m_zenithAngle, onFace2.m_zenithAngle, 1e-9);
}

}  // namespace
}  // namespace corvane
