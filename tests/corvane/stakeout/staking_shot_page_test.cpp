/*
 * Puts two staking routines through the same checks by describing each as a Routine record of ids
 * and callbacks, which the tests loop over or, where one routine alone has the page in question,
 * use directly. A test resets the state that passes share, registers a script for the routine's
 * setup page and then runs its command; the script works the wizard while the command is running.
 * StakingShotPages measures with keyed-in readings, RoboticStakingShotPages with a scripted
 * robotic instrument that the tests aim, fail and reconnect. The callbacks read the wizard in
 * front, so they work only inside a script.
 */
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gun.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/slope/point_slope_gun.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "stake_wizard_fixture.h"
#include "support/sound_recorder.h"

namespace corvane {
namespace {

// The measuring pages of both routines use these control ids; ids that differ between them are
// fields of Routine.
constexpr ControlId kMeasure{606};
constexpr ControlId kTarget{2953};
constexpr ControlId kInstrumentStatus{1107};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kBackWithOtherHeight{2229};

/// A routine whose measuring pages come from one of the two families of staking pages that share the measuring base:
/// point slope staking (raw values beside the guidance) and staking to a polyline (results and measurements tabs).
struct Routine {
  // Goes into SCOPED_TRACE, so that a failure inside a loop tells which routine it belongs to.
  const char* name;
  ControlId command;
  DialogId setupPage;
  // The instrument decides which of the two measuring pages follows the setup page: this one for
  // keyed-in readings, roboticPage for the robotic instrument.
  DialogId conventionalPage;
  DialogId roboticPage;
  /// Keys in the routine's target and goes on to the measuring page.
  std::function<void(test::Surveyor&)> setUp;
  /// Goes on with the rod measured: Next, or the store button of a page without one.
  std::function<void(test::Surveyor&)> goOn;
  /// The horizontal angle of the last shot, as the measuring page shows it.
  test::ControlPath angleReadout;
  // Functions rather than values, because the wizard they read exists only while the command runs.
  // A result without a position means that there is no shot.
  std::function<CLocation(const test::Surveyor&)> measuredRod;
  std::function<CLocation(const test::Surveyor&)> trackedRod;
};

// The cast to a reference throws if another window is in front, so a wrong window fails the test.
// The location is returned as a copy and stays valid after the wizard closes.
CLocation PolylineRod(const test::Surveyor& surveyor) {
  return dynamic_cast<const CStakeToPolylineGunWizard&>(surveyor.Front()).m_rodLocation;
}

// The reference points into the open wizard and must not be kept beyond it; the callbacks below
// copy one location out of it.
const CPointSlopeStakingWizardBaseClass& PointSlope(const test::Surveyor& surveyor) {
  return dynamic_cast<const CPointSlopeStakingWizardBaseClass&>(surveyor.Front());
}

// The initialisers have to follow the order in which Routine declares its fields. A callback left
// out would be an empty std::function, which throws when called.
const Routine kPointSlope{
    .name = "point slope staking",
    .command = ControlId{33107},
    .setupPage = CPointSlopeStakingSetup::kPageId,
    .conventionalPage = CPointSlopeStakingGun::kPageId,
    .roboticPage = CPointSlopeStakingRemote::kPageId,
    .setUp =
        [](test::Surveyor& surveyor) {
          // H must already be in the job; both fixtures add it through AddTargets when they are
          // constructed.
          surveyor.Type(ControlId{569}, "H");
          surveyor.Type(ControlId{523}, "90");
          surveyor.Type(ControlId{440}, "2");
          surveyor.Type(ControlId{441}, "3");
          surveyor.Next();
        },
    .goOn = [](test::Surveyor& surveyor) { surveyor.Next(); },
    .angleReadout = ControlId{924},
    .measuredRod = [](const test::Surveyor& s) { return PointSlope(s).m_values.m_currentPosition; },
    .trackedRod = [](const test::Surveyor& s) { return PointSlope(s).m_values.m_trackedPosition; },
};

// The measuring page is left with a button instead of Next, and its angle is reached through a
// path of two controls. One location in the wizard serves as both the measured and the tracked
// rod.
const Routine kPolyline{
    .name = "staking to a polyline",
    .command = ControlId{32817},
    .setupPage = CStakeToPolylineSetup::kPageId,
    .conventionalPage = CStakeToPolylineGun::kPageId,
    .roboticPage = CStakeToPolylineRemote::kPageId,
    .setUp =
        [](test::Surveyor& surveyor) {
          // Two point names fit the page only while the remembered line is one between two points,
          // which StartAfresh sets beforehand.
          surveyor.Type(ControlId{983}, "A");
          surveyor.Type(ControlId{348}, "B");
          surveyor.Type(ControlId{555}, "100");
          surveyor.Next();
        },
    .goOn = [](test::Surveyor& surveyor) { surveyor.Click(ControlId{478}); },
    .angleReadout = {ControlId{489}, ControlId{564}},
    .measuredRod = PolylineRod,
    .trackedRod = PolylineRod,
};

const Routine* const kRoutines[] = {&kPointSlope, &kPolyline};

/// The hinge H of point slope staking north of the station, and the line A-B to stake to.
void AddTargets(StationJob& job) {
  // Coordinates are east, north, height. From the station at 1000, 1000, 10, H lies 20 m due north
  // at the same height; A-B starts 40 m north and runs 40 m due east, rising 2 m.
  job.AddPoint("H", {1000, 1020, 10});
  job.AddPoint("A", {1000, 1040, 10});
  job.AddPoint("B", {1040, 1040, 12});
}

/// Each routine starts with the pole at its own height and a line between two points.
void StartAfresh(StationJob& job) {
  // The passes of a loop share one job, so a height of 2.0 typed for the first routine would
  // otherwise still be in force when the second one starts.
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = StationJob::kTargetHeight;
  StakeMemoryOfTheRun().stakeLine.kind = 1;
}

class StakingShotPages : public StakeWizardTest {
 protected:
  StakingShotPages() { AddTargets(job); }

  void Stake(const Routine& routine, const test::Surveyor::Script& script) {
    StartAfresh(job);
    StakeFromTheMenu(routine.command, routine.setupPage, script);
  }
};

TEST_F(StakingShotPages, AShotIsRefusedWhenTheTargetHeightChangedSinceIt) {
  // 10 m east and 2 m north of H, 3 m above it: a rod that both routines solve.
  const CLocation rod{1010, 1022, 13};
  for (const Routine* routine : kRoutines) {
    SCOPED_TRACE(routine->name);
    Stake(*routine, [&] {
      routine->setUp(surveyor);
      ASSERT_EQ(dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(), routine->conventionalPage);
      EXPECT_EQ(surveyor.Text(routine->angleReadout), "---");
      // Has to come before the click: it registers the answer to the manual-shot dialog that
      // measuring opens.
      KeyInShotTo(rod);
      surveyor.Click(kMeasure);
      // The readings are keyed in with a limited number of decimals, so the rod comes back within
      // a millimetre rather than exactly.
      EXPECT_THAT(routine->measuredRod(surveyor), IsAt(rod, 0.001));
      EXPECT_NE(surveyor.Text(routine->angleReadout), "---");
      surveyor.Type(kTarget, "2.0");
      surveyor.ExpectMessage(kTargetHeightChanged);
      routine->goOn(surveyor);
      EXPECT_EQ(dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(), routine->conventionalPage);
      EXPECT_FALSE(routine->measuredRod(surveyor).HasPosition()) << "the shot is discarded";
      EXPECT_EQ(surveyor.Text(routine->angleReadout), "---") << "and its values with it";
      surveyor.CloseWindow();
    });
  }
}

// Does not derive from StakeWizardTest, whose instrument is set to keyed-in readings, but sets up
// the same station for a robotic one.
class RoboticStakingShotPages : public testing::Test {
 protected:
  RoboticStakingShotPages() {
    instrument.SetCaps(InstCaps::RemoteControl);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    AddTargets(job);
    GetSettings().m_surveying.promptDesc = false;
    // Lets the pages track by default. The settings are reached through a global function, so a
    // test that turns this on relies on the next fixture to turn it off again.
    GetSettings().m_stake.manualUpdating = false;
    RegisterStakeoutCommands(commands);
  }

  // Turns the mark into the angles and distance seen from the occupied station and aims the
  // instrument there, so the job needs its setup first.
  void WalkTo(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  }

  void Stake(const Routine& routine, const test::Surveyor::Script& script) {
    StartAfresh(job);
    surveyor.Expect(routine.setupPage, [&] {
      routine.setUp(surveyor);
      ASSERT_EQ(dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(), routine.roboticPage);
      // A failed ASSERT inside the script returns from the script alone, so the window is still
      // closed afterwards.
      script();
      surveyor.CloseWindow();
    });
    commands.Run(routine.command);
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(RoboticStakingShotPages, ThePageFollowsTheTrackedPrismUnlessTheSurveyorUpdatesByHand) {
  const CLocation rod{1010, 1022, 13};
  WalkTo(rod);
  for (const Routine* routine : kRoutines) {
    SCOPED_TRACE(routine->name);
    Stake(*routine, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kMeasure));
      // Nothing is clicked here: the position arrives by tracking, at a time the test does not
      // control, hence the wait.
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return routine->trackedRod(surveyor).HasPosition(); }));
      EXPECT_THAT(routine->trackedRod(surveyor), IsAt(rod, 0.001));
    });
  }

  // Applies to the wizards opened from here on. The rod has not moved, yet the readout stays at
  // dashes until Measure is clicked.
  GetSettings().m_stake.manualUpdating = true;
  for (const Routine* routine : kRoutines) {
    SCOPED_TRACE(routine->name);
    Stake(*routine, [&] {
      EXPECT_TRUE(surveyor.IsVisible(kMeasure));
      EXPECT_EQ(surveyor.Text(routine->angleReadout), "---");
      surveyor.Click(kMeasure);
      EXPECT_THAT(routine->measuredRod(surveyor), IsAt(rod, 0.001));
      EXPECT_NE(surveyor.Text(routine->angleReadout), "---");
    });
  }
}

// A robotic instrument leaves its status empty while it locks on: the tracking page shows it so, and says there is no
// status only when it cannot read one.
TEST_F(RoboticStakingShotPages, TheInstrumentsStatusIsShownAsItGivesItAlsoWhenEmpty) {
  WalkTo({1010, 1022, 13});
  for (const Routine* routine : kRoutines) {
    SCOPED_TRACE(routine->name);
    Stake(*routine, [&] {
      // The empty status comes second on purpose: the field must change from "Tracking" to empty,
      // whereas a field that merely started out empty would pass if the order were reversed.
      for (const QString& status : {QString("Tracking"), QString()}) {
        instrument.Change([&](test::ScriptedState& state) { state.m_status.SetStatusData_Status(status); });
        EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInstrumentStatus) == status; }))
            << "shows " << surveyor.Text(kInstrumentStatus).toStdString();
      }
    });
  }
}

// A link lost while the page tracks is restored on the instrument's port; one that cannot be restored ends the
// routine with the error sound, as nothing more can be measured.
TEST_F(RoboticStakingShotPages, ALostLinkIsRestoredAndOneThatCannotBeEndsTheRoutine) {
  constexpr int kShotsWhileLost = 20;
  const auto loseTheLink = [&] {
    for (int shot = 0; shot < kShotsWhileLost; ++shot) instrument.QueueFailure(InstError::PortNotOpen);
  };
  const CLocation rod{1010, 1022, 13};
  const CLocation moved{1012, 1021, 12.5};
  for (const Routine* routine : kRoutines) {
    SCOPED_TRACE(routine->name);
    // The previous pass ended with the rod at `moved` and the instrument unreachable; both are put
    // back before the next routine opens.
    WalkTo(rod);
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = true; });
    // Created anew in each pass, so the counts below cover one routine.
    const test::SoundRecorder sounds;
    bool closedByItself = false;
    StartAfresh(job);
    // Stake is not used because it closes the window after the script, while here the wizard is
    // expected to have closed by itself.
    surveyor.Expect(routine->setupPage, [&] {
      routine->setUp(surveyor);
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return routine->trackedRod(surveyor).HasPosition(); }));
      const int connectsBefore = instrument.Count("SmartConnect");
      loseTheLink();
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("SmartConnect") > connectsBefore; }));
      // Drops the failures still queued, so that shots succeed again after the reconnection.
      instrument.Change([](test::ScriptedState& state) { state.m_script.clear(); });
      // A different mark, because the position tracked before the loss would otherwise satisfy the
      // wait without any new shot.
      WalkTo(moved);
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return routine->trackedRod(surveyor).Equals(moved); }))
          << "tracking again once connected";
      EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0);

      // Must precede the failures; with the instrument still reachable, the link would be restored
      // as in the first half.
      instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
      loseTheLink();
      closedByItself = test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(routine->roboticPage); });
      // Ends the command even when the wizard stayed open, so that the expectation after Run can
      // report it.
      if (!closedByItself) surveyor.CloseWindow();
    });
    commands.Run(routine->command);
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1);
  }
}

TEST_F(StakingShotPages, ComingBackAfterTheTargetHeightChangedTheSurveyorDecidesWhetherTheShotStays) {
  // Only point slope staking goes on from its measuring page, to the store page.
  constexpr DialogId kStorePage = CPointSlopeStakingGunStore::kPageId;
  const CLocation rod{1010, 1022, 13};
  const auto page = [&] { return dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(); };
  Stake(kPointSlope, [&] {
    kPointSlope.setUp(surveyor);
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
    const QString angle = surveyor.Text(kPointSlope.angleReadout);
    surveyor.Next();
    ASSERT_EQ(page(), kStorePage);
    surveyor.Back();
    ASSERT_EQ(page(), kPointSlope.conventionalPage);
    EXPECT_EQ(surveyor.Text(kPointSlope.angleReadout), angle) << "the same target keeps the shot";

    surveyor.Next();
    // Set directly in the setup, since the store page is in front. Answering No stays on that page
    // and leaves the difference in place, so the second Back asks again; Yes goes back and clears
    // the shot.
    job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 2.0;
    surveyor.ExpectMessage(kBackWithOtherHeight, DialogResult::No);
    surveyor.Back();
    EXPECT_EQ(page(), kStorePage);
    surveyor.ExpectMessage(kBackWithOtherHeight, DialogResult::Yes);
    surveyor.Back();
    EXPECT_EQ(page(), kPointSlope.conventionalPage);
    EXPECT_EQ(surveyor.Text(kPointSlope.angleReadout), "---") << "a shot with the other height is cleared";
    EXPECT_FALSE(kPointSlope.measuredRod(surveyor).HasPosition());
    surveyor.CloseWindow();
  });
}

TEST_F(StakingShotPages, AMillimetreOfTargetHeightIsAChangeAndLessIsNot) {
  constexpr DialogId kStorePage = CPointSlopeStakingGunStore::kPageId;
  const auto page = [&] { return dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPageId(); };
  Stake(kPointSlope, [&] {
    kPointSlope.setUp(surveyor);
    KeyInShotTo({1010, 1022, 13});
    surveyor.Click(kMeasure);
    // A reference, not a copy: the wizard has to see the heights written through it.
    CSmartTarget& target = *job.GetCurrentSetup().GetCurrentTarget();
    const double atShot = target.m_dHeight;
    // The limits below hold only for a height in whole millimetres. With 1.5, for example, 1.5009
    // keeps the shot and 1.501 brings up the question.
    ASSERT_EQ(QString::number(atShot, 'f', 3).toDouble(), atShot) << "a height as the surveyor types it";
    surveyor.Next();
    ASSERT_EQ(page(), kStorePage);
    target.m_dHeight = atShot + 0.0009;
    surveyor.Back();
    ASSERT_EQ(page(), kPointSlope.conventionalPage) << "less than a millimetre keeps the shot without asking";
    surveyor.Next();
    // Rounded through text to get the very number that typing the height would give; the plain sum
    // may fall a hair short of a millimetre. Both changes count from the height at the shot, not
    // from the one set before, which is just 0.1 mm away.
    target.m_dHeight = QString::number(atShot + 0.001, 'f', 3).toDouble();
    surveyor.ExpectMessage(kBackWithOtherHeight, DialogResult::No);
    surveyor.Back();
    EXPECT_EQ(page(), kStorePage);
    surveyor.CloseWindow();
  });
}

}  // namespace
}  // namespace corvane
