#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/angles.h"
#include "framework/ui/dialog.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/program/station_setup_screen.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kTurnDialog{1892};
/// Turns by itself, but finds no prism.
constexpr InstCaps kTurnsOnCommand{60};
constexpr ControlId kHorizontalAngle{687};
constexpr ControlId kZenith{689};
constexpr ControlId kPoint{494};
constexpr ControlId kTurnToAngles{1295};
constexpr ControlId kTurnToPoint{1297};
constexpr ControlId kTurnToBacksight{150};
constexpr ControlId kFlipFace{149};

/// A station on point 1 at 1000, 1000, 10 oriented on point 2 due north, with the job's pole, and a servo instrument.
class RemoteControlTurnTest : public testing::Test {
 protected:
  RemoteControlTurnTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.AddPoint("2", {1000, 1100, 10});
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    instrument.SetCaps(kTurnsOnCommand);
    RegisterRoboticCommands(commands);
  }

  /// The remote control command of an instrument that turns but finds no prism itself opens the turn dialog, from
  /// where the telescope points; the script works it.
  void TurnFromTheMenu(const test::Surveyor::Script& script) {
    surveyor.Expect(kTurnDialog, script);
    commands.Run(commands::kRemoteControl);
  }
  /// The telescope points there, as the turn dialog starts from it.
  void PointAt(double circle, double zenith) {
    instrument.Change([=](test::ScriptedState& state) { state.m_pointing = {circle, zenith}; });
  }

  [[nodiscard]] test::Sighting Pointing() const { return instrument.State().m_pointing; }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Servo};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(RemoteControlTurnTest, TurnsToTheAnglesEnteredStartingFromTheShotOrLevelWithoutOne) {
  PointAt(0, kHalfPi);
  TurnFromTheMenu([&] { surveyor.Click(kTurnToAngles); });
  EXPECT_NEAR(Pointing().m_circle, 0, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, kHalfPi, 1e-9);

  TurnFromTheMenu([&] {
    surveyor.Type(kHorizontalAngle, "30");
    surveyor.Type(kZenith, "95");
    surveyor.Click(kTurnToAngles);
  });
  EXPECT_NEAR(Pointing().m_circle, 30 * kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, 95 * kRadiansPerDegree, 1e-9);
}

TEST_F(RemoteControlTurnTest, TurnsToAPointOfTheJobAndKeepsTheShotsZenithForOneWithoutElevation) {
  const CLocation mark{1030, 1040, 12.5};
  job.AddPoint("P", mark);
  job.AddPoint("Q", {970, 1040, kUnset});
  PointAt(1.0, 1.4);
  TurnFromTheMenu([&] {
    surveyor.Type(kPoint, "P");
    surveyor.Click(kTurnToPoint);
  });
  EXPECT_NEAR(Pointing().m_circle, job.Sight(mark).m_horizontalAngle, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, job.Sight(mark).m_zenithAngle, 1e-9);

  PointAt(1.0, 1.4);
  TurnFromTheMenu([&] {
    surveyor.Type(kPoint, "Q");
    surveyor.Click(kTurnToPoint);
  });
  EXPECT_NEAR(Pointing().m_circle, job.Sight({970, 1040, 10}).m_horizontalAngle, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, 1.4, 1e-9);
}

TEST_F(RemoteControlTurnTest, AnInstrumentLockedOnThePrismFollowsItAgainAfterTurningToAPoint) {
  const CLocation mark{1030, 1040, 12.5};
  job.AddPoint("P", mark);
  const CShotData sight = job.Sight(mark);
  instrument.SetCaps(InstCaps::AutoLock);
  for (const bool locked : {false, true}) {
    instrument.Change([&](test::ScriptedState& state) {
      state.m_target = test::Sighting{sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance};
      state.m_pointing = {1.0, 1.4};
      state.m_locked = locked;
      state.m_commands.clear();
    });
    TurnFromTheMenu([&] {
      surveyor.Type(kPoint, "P");
      surveyor.Click(kTurnToPoint);
    });
    EXPECT_EQ(instrument.Count("Stop"), 1);
    EXPECT_EQ(instrument.Count("Track"), locked ? 1 : 0) << (locked ? "locked" : "not locked");
    EXPECT_EQ(instrument.State().m_locked, locked);
    EXPECT_NEAR(Pointing().m_circle, sight.m_horizontalAngle, 1e-9);
  }
}

TEST_F(RemoteControlTurnTest, ATurnThatTheInstrumentNeverMadeSoundsAsFailedAndResumesNoTracking) {
  // The cable is pulled once the dialog is open: the turn is taken, but the instrument never moves.
  const CLocation mark{1030, 1040, 12.5};
  job.AddPoint("P", mark);
  instrument.SetCaps(InstCaps::AutoLock);
  for (const bool reachable : {true, false}) {
    instrument.Change([](test::ScriptedState& state) {
      state.m_pointing = {1.0, 1.4};
      state.m_locked = true;
      state.m_reachable = true;
      state.m_commands.clear();
    });
    const test::SoundRecorder heard;
    TurnFromTheMenu([&] {
      instrument.Change([&](test::ScriptedState& state) { state.m_reachable = reachable; });
      surveyor.Type(kPoint, "P");
      surveyor.Click(kTurnToPoint);
    });
    EXPECT_EQ(heard.Count(FeedbackSound::Success), reachable ? 1 : 0) << (reachable ? "turned" : "never turned");
    EXPECT_EQ(heard.Count(FeedbackSound::Error), reachable ? 0 : 1);
    EXPECT_EQ(instrument.Count("Track"), reachable ? 1 : 0);
    EXPECT_NEAR(Pointing().m_circle, reachable ? job.Sight(mark).m_horizontalAngle : 1.0, 1e-9);
  }
}

// A turn to a point that turns nothing leaves the instrument where it was: the station's own point gives no direction,
// the instrument refuses one too near the zenith before it moves, or it takes the turn and answers it with an error.
// The stop before the turn must not leave an instrument that followed the prism standing still, and the surveyor
// hears that nothing turned.
TEST_F(RemoteControlTurnTest, ATurnToAPointThatTurnsNothingSoundsAsFailedAndKeepsTheTracking) {
  constexpr TextId kTooNearZenith{4922};
  struct Case {
    const char* point;
    std::optional<double> minimumZenith;
    bool refusesAsItRuns = false;
  };
  job.AddPoint("P", {1030, 1040, 12.5});
  instrument.SetCaps(InstCaps::AutoLock);
  for (const Case& nothing : {Case{"1", std::nullopt}, Case{"P", 100 * kRadiansPerDegree},  // beyond P's zenith
                              Case{"P", std::nullopt, true}}) {
    for (const bool locked : {false, true}) {
      instrument.Change([&](test::ScriptedState& state) {
        state.m_minimumZenith = nothing.minimumZenith;
        state.m_refusesTurns = nothing.refusesAsItRuns;
        state.m_target = test::Sighting{1.0, 1.4, 50};
        state.m_pointing = {1.0, 1.4};
        state.m_locked = locked;
        state.m_commands.clear();
      });
      const test::SoundRecorder heard;
      TurnFromTheMenu([&] {
        surveyor.Type(kPoint, nothing.point);
        if (nothing.minimumZenith) surveyor.ExpectMessage(kTooNearZenith);
        surveyor.Click(kTurnToPoint);
      });
      const std::string which = std::string(nothing.point) + (nothing.refusesAsItRuns ? " refused as it ran" : "") +
                                (locked ? " locked" : " not locked");
      EXPECT_EQ(instrument.Count("TurnTo"), nothing.refusesAsItRuns ? 1 : 0) << which;
      EXPECT_EQ(instrument.Count("Stop"), 1) << which;
      EXPECT_EQ(instrument.Count("Track"), locked ? 1 : 0) << which;
      EXPECT_EQ(instrument.State().m_locked, locked) << which;
      EXPECT_EQ(heard.Count(FeedbackSound::Error), 1) << which;
      EXPECT_EQ(heard.Count(FeedbackSound::Success), 0) << which;
      EXPECT_NEAR(Pointing().m_circle, 1.0, 1e-9) << which;
    }
  }
}

TEST_F(RemoteControlTurnTest, ATurnTooNearTheZenithIsRefusedWithItsReason) {
  constexpr TextId kTooNearZenith{4922};
  instrument.Change([](test::ScriptedState& state) { state.m_minimumZenith = 5 * kRadiansPerDegree; });
  PointAt(1.0, 1.4);
  TurnFromTheMenu([&] {
    surveyor.Type(kZenith, "3");
    surveyor.ExpectMessage(kTooNearZenith);
    surveyor.Click(kTurnToAngles);
  });
  EXPECT_EQ(instrument.Count("TurnTo"), 0);
  EXPECT_NEAR(Pointing().m_zenith, 1.4, 1e-9);

  TurnFromTheMenu([&] {
    surveyor.Type(kZenith, "6");
    surveyor.Click(kTurnToAngles);
  });
  EXPECT_NEAR(Pointing().m_zenith, 6 * kRadiansPerDegree, 1e-9);
}

TEST_F(RemoteControlTurnTest, TheBacksightIsSightedOnItsReadings) {
  TurnFromTheMenu([&] { surveyor.Click(kTurnToBacksight); });
  EXPECT_NEAR(Pointing().m_circle, job.Sight({1000, 1100, 10}).m_horizontalAngle, 1e-9);
}

TEST_F(RemoteControlTurnTest, AFaceChangeAlwaysClosesTheDialog) {
  // The simple stake screen's turn opens the dialog for any instrument; the fast clock keeps the screen's round trip
  // short.
  const test::FastClock fast;
  constexpr ControlId kSimpleStake{33269};
  constexpr DialogId kSimpleStakeLayout{20908};
  constexpr ControlId kStakeTurn{57328};
  CommandTable setup;
  RegisterSetupCommands(setup);
  for (const bool turns : {true, false}) {
    if (!turns) instrument.SetCaps(InstCaps::CanTurn, 0);
    surveyor.Expect(kSimpleStakeLayout, [&] {
      surveyor.Expect(kTurnDialog, [&] { surveyor.Click(kFlipFace); });
      dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(kStakeTurn);
      surveyor.CloseWindow();
    });
    setup.Run(kSimpleStake);
  }
  EXPECT_EQ(instrument.Count("FlipScope"), 1) << "one that cannot turn is refused";
}

TEST_F(RemoteControlTurnTest, InBacksightModeOnlyTheAnglesAndTheBacksightAreOffered) {
  // The station setup's backsight page opens the remote control on the backsight's own target, whose turn it is.
  constexpr ControlId kSetupRemoteButton{459};
  constexpr DialogId kRemoteControl{1887};
  constexpr ControlId kFaceOrTurn{633};
  constexpr ControlId kTargetChoice{3650};
  constexpr ControlId kOwnTarget{57330};
  instrument.SetCaps(InstCaps::RemoteControl);
  instrument.SetCaps(InstCaps::AutoLock);
  test::OnTheBacksightPage(surveyor, "1", "1.5", [&] {
    surveyor.ExpectMenu(kOwnTarget);
    surveyor.Click(kTargetChoice);
    surveyor.Expect(kRemoteControl, [&] {
      surveyor.Expect(kTurnDialog, [&] {
        EXPECT_FALSE(surveyor.IsVisible(kPoint));
        EXPECT_FALSE(surveyor.IsVisible(kTurnToPoint));
        EXPECT_TRUE(surveyor.IsVisible(kTurnToBacksight));
        surveyor.Cancel();
      });
      surveyor.Click(kFaceOrTurn);
      surveyor.Cancel();
    });
    surveyor.Click(kSetupRemoteButton);
  });
}

TEST_F(RemoteControlTurnTest, FitsTheUsualAndTheSmallestWindow) {
  TurnFromTheMenu([&] {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("remote_turn_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      EXPECT_THAT(surveyor.MissingTexts(), testing::IsEmpty());
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
