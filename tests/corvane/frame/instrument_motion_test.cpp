#include <QApplication>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/frame/application.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/frame_services.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/dialog.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/window_pauses.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

class InstrumentMotion : public testing::Test {
 protected:
  InstrumentMotion() {
    job.AddPoint("1", {1000, 1000, 10});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1");
    instrument.SetCaps(InstCaps::CanStopDistanceMeter);
    instrument.AimAt({.m_circle = 1.0, .m_zenith = 1.5, .m_distance = 50});
  }

  int Count(const char* command) const { return instrument.Count(command); }

  /// The clock's time until the distance meter has been switched off.
  Clock::duration TimeUntilStopped() {
    const Stopwatch watch;
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Count("StopDistanceMeter") > 0; }));
    return watch.Elapsed();
  }

  test::FastClock clock{200};
  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(InstrumentMotion, TheDistanceMeterGoesOffAPeriodAfterTheLastShot) {
  // Ten times fast, not the fixture's two hundred: the usual period takes 3 s, and the bounds' margin of 10 s of the
  // clock is a second, more than a loaded machine adds to a wait; at 200 times it was 50 ms. The thread sanitizer's
  // slowdown stretches the period past the wait, so its preset leaves this test out.
  const test::FastClock slower(10);
  for (const auto& [quick, period] : {std::pair{false, Clock::duration(30s)}, {true, Clock::duration(1s)}}) {
    instrument.SetCaps(InstCaps::QuickDistanceMeterStop, quick);
    instrument.Change([](test::ScriptedState& state) { state.m_commands.clear(); });
    CShotData shot(kShotEverything);
    ASSERT_TRUE(CCorvaneApp::TakeShot(shot));
    EXPECT_EQ(Count("StartDistanceMeter"), 1);
    EXPECT_TRUE(instrument.State().m_distanceMeterOn);

    const Clock::duration waited = TimeUntilStopped();
    // The fast clock is only as exact as the real timer, which it multiplies, so a busy machine stretches the wait;
    // the bound still tells the quick period from the usual one.
    EXPECT_GE(waited, period * 2 / 3) << quick;
    EXPECT_LT(waited, period * 3 / 2 + 10s) << quick;
    EXPECT_FALSE(instrument.State().m_distanceMeterOn);
  }
}

TEST_F(InstrumentMotion, AShotThatWantsNoDistanceLeavesTheDistanceMeterAlone) {
  CShotData shot(kShotAngles);
  ASSERT_TRUE(CCorvaneApp::TakeShot(shot));
  EXPECT_EQ(Count("StartDistanceMeter"), 0);
}

TEST_F(InstrumentMotion, StartingTheDistanceMeterCancelsAPendingStop) {
  CCorvaneApp::StartDistanceMeter();
  CCorvaneApp::ScheduleDistanceMeterStop();
  CCorvaneApp::StartDistanceMeter();
  EXPECT_EQ(Count("StartDistanceMeter"), 1) << "it was on already";
  Clock::Sleep(40s);
  test::Surveyor::Settle();
  EXPECT_EQ(Count("StopDistanceMeter"), 0);

  // Nor does a stop come while the instrument is still busy: it follows a full period after.
  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  ASSERT_TRUE(iShotAsync(instrument, kShotEverything));
  CCorvaneApp::ScheduleDistanceMeterStop();
  Clock::Sleep(40s);
  test::Surveyor::Settle();
  EXPECT_EQ(Count("StopDistanceMeter"), 0);
  instrument.Change([](test::ScriptedState& state) { state.m_holding = false; });
  while (iWaitingForAsyncOp(instrument)) {
  }
  EXPECT_GE(TimeUntilStopped(), 1s);

  // Continuous shots, which the library does not count as waiting, keep it on too.
  instrument.Change([](test::ScriptedState& state) { state.m_commands.clear(); });
  ASSERT_TRUE(CCorvaneApp::StartContinuousShot(kShotEverything, 0, true));
  CCorvaneApp::ScheduleDistanceMeterStop();
  Clock::Sleep(40s);
  test::Surveyor::Settle();
  EXPECT_EQ(Count("StopDistanceMeter"), 0);
  CCorvaneApp::CancelAsyncOperation(true);
  EXPECT_GE(TimeUntilStopped(), 1s);
}

TEST_F(InstrumentMotion, ACancelledSearchTurnsBackToWhereTheTelescopePointed) {
  instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = true; });
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (Count("Search") == 0) return;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* progress = dynamic_cast<CActionDialog*>(Window::FromWidget(widget)); progress && progress->IsWindow()) {
        progress->PostCommand(kIdCancel);
        cancel.stop();
        return;
      }
    }
  });
  cancel.start(5);
  instrument.Change([](test::ScriptedState& state) { state.m_pointing = {.m_circle = 2.0, .m_zenith = 1.4}; });
  CCorvaneApp::SearchTarget();
  cancel.stop();

  // The turn back runs on the instrument's own thread.
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Count("TurnTo") > 0; }));
  const test::ScriptedState state = instrument.State();
  EXPECT_EQ(Count("Stop"), 1);
  EXPECT_EQ(Count("TurnTo"), 1);
  EXPECT_NEAR(state.m_pointing.m_circle, 2.0, 1e-9);
  EXPECT_NEAR(state.m_pointing.m_zenith, 1.4, 1e-9);
  EXPECT_FALSE(state.m_locked);

  // A search that finds the prism stays on it.
  instrument.Change([](test::ScriptedState& state) { state.m_holdingSearch = false; });
  CCorvaneApp::SearchTarget();
  EXPECT_TRUE(instrument.State().m_locked);
  EXPECT_EQ(Count("TurnTo"), 1);
}

TEST_F(InstrumentMotion, TrackingAndStoppingNeedAMotorisedInstrument) {
  CCorvaneApp::StartTracking();
  EXPECT_EQ(Count("Track"), 1);
  CCorvaneApp::StopInstrument();
  EXPECT_EQ(Count("Stop"), 1);

  // Where tracking starts with a search, that is what it does.
  instrument.SetCaps(InstCaps::SearchesFirst);
  instrument.SetCaps(InstCaps::TracksBySearching);
  CCorvaneApp::StartTracking();
  EXPECT_EQ(Count("Search"), 1);
  EXPECT_EQ(Count("Track"), 1);

  for (const InstCaps capability : {InstCaps::CanTurn, InstCaps::AutoLock, InstCaps::SearchesFirst}) {
    instrument.SetCaps(capability, 0);
  }
  CCorvaneApp::StartTracking();
  CCorvaneApp::StopInstrument();
  EXPECT_EQ(Count("Track"), 1);
  EXPECT_EQ(Count("Stop"), 1);
}

TEST_F(InstrumentMotion, LiveValuesNeedATotalStationThatOffersThem) {
  OperatingMode& mode = GetSettings().m_general.operatingMode;
  const struct {
    OperatingMode mode;
    bool offered;
    bool shown;
  } cases[] = {{OperatingMode::Conventional, true, true},
               {OperatingMode::ConventionalOnly, true, true},
               {OperatingMode::Conventional, false, false},
               {OperatingMode::Gnss, true, false},
               {OperatingMode::Levelling, true, false}};
  for (const auto& c : cases) {
    mode = c.mode;
    instrument.SetCaps(InstCaps::LiveReadings, c.offered);
    EXPECT_EQ(CCorvaneApp::CanShowLiveReading(), c.shown) << static_cast<int>(c.mode) << c.offered;
  }
  mode = OperatingMode::Conventional;
  EXPECT_EQ(CCorvaneApp::CanShowLiveCoordinates(), job.GetCurrentSetup().IsBacksightKnown());
}

TEST_F(InstrumentMotion, LiveRowsMeasureContinuouslyUntilTheyStop) {
  const auto measuring = MakeLiveMeasuring();
  CDialogCE row(DialogId{20691});
  measuring->StartLiveMeasuring(kShotSlopeDistance, row);
  EXPECT_EQ(Count("StartDistanceMeter"), 1);
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Count("Shoot") >= 2; }));
  measuring->StopLiveMeasuring(row);
  const int shots = Count("Shoot");
  Clock::Sleep(5s);
  EXPECT_EQ(Count("Shoot"), shots);
  // Timed while the process runs: a loaded machine's stall counts two hundred times over on the fixture's clock.
  const test::ProcessStopwatch waiting;
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return Count("StopDistanceMeter") > 0; }));
  EXPECT_LT(waiting.Elapsed(), Clock::RealTime(35s));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(InstrumentPower, OnlyTheMakersSwitchableInstrumentIsConnectedOrSwitchedOff) {
  for (const auto& [brand, connects] : {std::pair{15, 1}, {test::ScriptedInstrument::kOwnBrand, 0}}) {
    test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Mechanical, brand);
    CCorvaneApp::ToggleInstrumentPower();
    EXPECT_EQ(instrument.Count("SmartConnect"), connects) << brand;
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(ActivateInstrument, TheNewInstrumentTakesATargetOfItsOwnKindAndTheActiveOneIsLeftAlone) {
  StationJob job;
  test::ScriptedInstrument instrument;
  ASSERT_TRUE(ActivateInstrument(iGetDefaultInstrumentName()));
  ASSERT_TRUE(job.GetCurrentSetup().GetTargetStore().SelectTargetOfType(TargetTypes::Prism));
  instrument.Change([](test::ScriptedState& state) {
    state.m_commands.clear();
    state.m_targetType = TargetTypes::Reflectorless;
  });
  ASSERT_TRUE(ActivateInstrument(test::ScriptedInstrument::kName));
  EXPECT_EQ(job.GetCurrentSetup().GetTargetStore().GetCurrent()->m_nType, TargetTypes::Reflectorless)
      << "the instrument was set to measure without a reflector while the job's current target was a prism";
  EXPECT_EQ(instrument.State().m_targetType, TargetTypes::Reflectorless);

  const int commands = static_cast<int>(instrument.State().m_commands.size());
  ASSERT_TRUE(ActivateInstrument(QString(test::ScriptedInstrument::kName).toUpper()));
  EXPECT_EQ(instrument.State().m_commands.size(), commands);
}

}  // namespace
}  // namespace corvane
