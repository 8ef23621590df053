/*
 * Stakes out points of a small job with a scripted instrument and checks the guidance, what is
 * stored and which point comes next. Open runs the screen's command, the script acts while the
 * screen is up, and the checks after Open see what the closed screen left behind. The guidance
 * turns to the point first, moves the rod once a distance is measured, and has no point when the
 * station itself is chosen. The memory of the last staked point, the settings and the angle format
 * lie outside the screen, so tests set what they rely on and some put it back.
 */
#include "corvane/setup/ui/simple_stake.h"

#include <cmath>

#include "corvane/document/job_screens.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/distance_text_ctrl.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/dialogs/where_is_next_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/setup/smart_target_store.h"
#include "corvane/setup/ui/setup_commands.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/device_messages.h"
#include "framework/text/resource_strings.h"
#include "instruments/messages.h"
#include "platform/system/messages.h"
#include "simple_screens.h"
#include "support/sound_recorder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{2569};
constexpr ControlId kPickPoint{57314};
constexpr ControlId kStoreButton{286};  // A total station that cannot turn has the store commands there.
constexpr ControlId kRestake{57313};
constexpr ControlId kStoreStake{57323};
constexpr TextId kNoDistanceToStore{1658};
// The guidance panel. The angle controls below are inside it, so their text is read through a path
// that starts with this id.
constexpr ControlId kGuidance{3510};
constexpr ControlId kAngleToTurn{564};
constexpr ControlId kRequiredAngle{711};
constexpr ControlId kSimpleStakeCommand{33269};
constexpr ControlId kTurnToPoint{57327};
constexpr TextId kTurnRefused{1398};
constexpr DialogId kStakeLayout{20908};

using State = CSimpleStakeResults::State;

/// Design points 2 and 3 beside the station, and point 2 the last staked.
class SimpleStake : public SimpleScreenTest {
 protected:
  // With the station's point 1 the job now holds three points, which is why the tests expect a
  // count of 3 when nothing was stored and 4 after one stake. The last staked point is set for
  // each test because tests change it and it outlives the screen.
  SimpleStake() {
    job.AddPoint("2", {1020, 1030, 11});
    job.AddPoint("3", {990, 1025, 9});
    StakeMemoryOfTheRun().lastStakedPointName = "2";
    RegisterSetupCommands(commands);
  }

  /// Opens the screen from its command under the script, which must close it.
  void Open(const test::Surveyor::Script& script) {
    // The script has to be queued first, since Run shows the screen and the script plays before
    // Run returns.
    surveyor.Expect(kStakeLayout, script);
    EXPECT_TRUE(commands.Run(kSimpleStakeCommand));
  }
  // Throws std::bad_cast when another screen is in front, so call it only while the stake screen
  // is the front one.
  CSimpleStakeDlg& Screen() const { return dynamic_cast<CSimpleStakeDlg&>(surveyor.Front()); }

  CommandTable commands;
};

TEST_F(SimpleStake, GuidesToThePointStoresItsStakeAndMovesOnToTheNext) {
  // The rod stands 0.4 m in x, 0.9 m in y and 0.3 m in height away from design point 2, so the
  // guidance has a real move to show.
  const CLocation rod{1020.4, 1029.1, 11.3};
  AimAt(rod);
  Open([&] {
    EXPECT_EQ(Screen().GetButtonCommand(0), kPickPoint);
    EXPECT_EQ(Screen().GetButtonCommand(2), kStoreStake);
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Turn);
    // The turn is worked from the telescope's live direction, which reaches the panel some time
    // after opening. Reading the text at once could find it still empty.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      return !surveyor.Text({kGuidance, kAngleToTurn}).isEmpty();
    })) << "the turn from where the telescope points";
    surveyor.Picture("simple_stake_turn");
    surveyor.Click(kMeasure);
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Move);
    EXPECT_THAT(Screen().GetGuidance().GetMeasuredLocation(), IsAt(rod, 0.001));
    surveyor.Picture("simple_stake");
    surveyor.Click(kStoreButton);
    ASSERT_NE(Screen().GetGuidance().GetStakePoint(), nullptr);
    EXPECT_EQ(Screen().GetGuidance().GetStakePoint()->GetName(), "3") << "the next point of the job";
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Turn);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 4);
  // Storing moves the screen on to point 3, and the memory follows the point now being staked.
  // When no point follows, it holds the stored point's name instead, as a later test checks.
  EXPECT_EQ(StakeMemoryOfTheRun().lastStakedPointName, "3");
}

TEST_F(SimpleStake, WithPromptsOnTheStakedPointIsNamedBeforeItIsStoredAndACancelStoresNothing) {
  constexpr DialogId kPointPrompt{2030};
  constexpr ControlId kName{538};
  // The program's prompt of a staked point, as the frame hands it to the document.
  struct StakePromptScreens : JobScreens {
    bool AskForStakeDetails(CNewStakeoutPoint& point) override { return corvane::AskForStakeDetails(point); }
  } screens;
  // The job keeps a pointer to this local object, so the pointer has to be cleared again before
  // the test function ends.
  job.SetScreens(&screens);
  GetSettings().m_stake.promptLayer = true;
  AimAt(CLocation{1020.4, 1029.1, 11.3});
  Open([&] {
    surveyor.Click(kMeasure);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStoreButton);
    EXPECT_EQ(Screen().GetGuidance().GetStakePoint()->GetName(), "2") << "nothing stored, so no move to the next";
    // The same measurement is offered again without a new shot: cancelling the prompt stores
    // nothing but does not use up the distance.
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type({kName, kRowEdit}, "S2");
      surveyor.Ok();
    });
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  job.SetScreens(nullptr);
  // Two presses of the store button, one stored point: the three points of the job and S2.
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 4);
  EXPECT_NE(job.GetPointDatabase().FindPointByName("S2"), nullptr);
}

TEST_F(SimpleStake, InAFeetAndInchesJobTheMoveOutIsDrawnAsFeetInchesAndAFraction) {
  const FeetAndInchesJob feet;
  // The rod stands short of point 2 on the line of sight by |rod| minus the design point's projection onto it.
  const CLocation rod{1020.4, 1029.1, 11.3};
  const double along = std::hypot(20.4, 29.1);
  // Seen from the station at 1000, 1000 the design point lies at 20, 30 and the rod at 20.4, 29.1.
  // The projection is (408 + 873) / 35.538 = 36.046 m, so 0.507 m is left to go outwards, and the
  // value is positive.
  const double moveOut = (20 * 20.4 + 30 * 29.1) / along - along;
  AimAt(rod);
  Open([&] {
    surveyor.Click(kMeasure);
    ASSERT_EQ(Screen().GetGuidance().GetState(), State::Move);
    const CDistanceTextCtrl& inOut = Screen().GetGuidance().GetInOutDistance();
    EXPECT_NEAR(inOut.GetValue(), moveOut, 0.001);
    // 0.5073 m is 1.6645 ft. That is one foot and 0.6645 × 12 = 7.974 inches, and 0.974 of an inch
    // is nearest to 31/32.
    EXPECT_EQ(inOut.GetWholePart(), "1' 7") << moveOut / FeetAndInchesJob::kMetresPerFoot << " ft";
    EXPECT_EQ(inOut.GetNumerator() + "/" + inOut.GetDenominator(), "31/32");
    surveyor.Picture("simple_stake_feet_inches");
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleStake, AfterRestakingTheEarlierMeasurementIsNotStored) {
  AimAt({1020.4, 1029.1, 11.3});
  Open([&] {
    surveyor.Click(kMeasure);
    // Restaking keeps the point but drops the measurement, so the guidance is back at the turn and
    // the store button finds no distance.
    Screen().SendCommand(kRestake);
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Turn);
    surveyor.ExpectMessage(kNoDistanceToStore);
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 3);
}

TEST_F(SimpleStake, ZeroingTheCircleOnThePointLastsOnlyAsLongAsTheScreen) {
  AimAt({1020.4, 1029.1, 11.3});
  Open([&] {
    ASSERT_TRUE(Screen().GetGuidance().GetSight());
    // Makes sure that the point does not read zero beforehand; otherwise the check after zeroing
    // would prove nothing.
    EXPECT_GT(Screen().GetGuidance().GetSight()->circle, 0.1);
    surveyor.ExpectMessage(TextId{2976}, DialogResult::Yes);
    Screen().SendCommand(ControlId{57319});
    EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
    // Has the guidance worked out anew at once, so that the sight read next belongs to the zeroed
    // circle.
    Screen().GetGuidance().UpdateGuidance({});
    ASSERT_TRUE(Screen().GetGuidance().GetSight());
    EXPECT_NEAR(Screen().GetGuidance().GetSight()->circle, 0, 1e-9) << "the point now reads zero";
    // Zeroing changes the circle and the setup's orientation together, so a shot at the same rod
    // must still give the same coordinates.
    surveyor.Click(kMeasure);
    EXPECT_THAT(Screen().GetGuidance().GetMeasuredLocation(), IsAt({1020.4, 1029.1, 11.3}, 0.001))
        << "the rod is still where it stands";
    surveyor.CloseWindow();
  });
  EXPECT_FALSE(job.GetCurrentSetup().IsBacksightKnown()) << "the setup ends with the screen";
}

TEST_F(SimpleStake, TheTurnToThePointSoundsAsMadeOnlyWhenTheInstrumentGotThere) {
  instrument.SetCaps(InstCaps::CanTurn);
  const test::Sighting before{.m_circle = 0.3, .m_zenith = 1.5};
  for (const bool refused : {false, true}) {
    instrument.AimAt(before);
    // Set in both passes, because the same instrument serves the whole loop and would otherwise
    // keep the last pass's answer.
    instrument.Change([&](test::ScriptedState& state) { state.m_refusesTurns = refused; });
    Open([&] {
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !surveyor.Text({kGuidance, kAngleToTurn}).isEmpty(); }));
      ASSERT_TRUE(Screen().GetGuidance().GetSight());
      // Read before the command is sent, as this is the direction that a successful turn has to
      // end at.
      const double circle = Screen().GetGuidance().GetSight()->circle;
      const test::SoundRecorder heard;
      // A turn that the instrument answers with an error leaves no error code behind.
      if (refused) surveyor.ExpectMessage(kTurnRefused);
      Screen().SendCommand(kTurnToPoint);
      EXPECT_EQ(heard.Count(FeedbackSound::Success), refused ? 0 : 1) << (refused ? "refused" : "turned");
      EXPECT_EQ(heard.Count(FeedbackSound::Error), refused ? 1 : 0);
      // A refused turn leaves the telescope where it was aimed, at 0.3; a turn that was made ends
      // on the point's direction.
      EXPECT_NEAR(instrument.State().m_pointing.m_circle, refused ? before.m_circle : circle, 1e-9);
      surveyor.CloseWindow();
    });
  }
}

/// While it lives, hands the instrument's events to the screen, as the program's application offers them to its
/// screens.
struct EventsToScreen : platform::MessageTarget {
  // The comma expression opens the handle before it is read, since the claim needs an open one.
  // Members are initialised in the order they are declared, so the screen is known before the
  // claim can bring in a first event.
  explicit EventsToScreen(WindowHandle screen) : screen(screen), claim((OpenHandle(), GetHandle())) {}
  // Passes on just the instrument's own message, with its parameters unchanged, and returns the
  // screen's answer. Any other message gets an empty result.
  platform::Param WindowProc(const platform::Message& message) override {
    if (message.id != InstrumentAutoMessage()) return {};
    return platform::SendMessage(screen, message.id, message.wParam, message.lParam);
  }

  WindowHandle screen;
  // Declared last, so it is given up first when the object goes, while the target behind the
  // handle is still whole.
  instruments::InstrumentEventClaim claim;
};

/// Beside the pole, 1.8 m high, a wall for shots without a prism and a mini prism on a pole of the same height.
class SimpleStakeTargets : public SimpleStake {
 protected:
  // The wall is given no height, so choosing it shows in the row's height. The mini prism has the
  // pole's height but its own prism constant, so a distance taken to one target does not hold for
  // the other.
  SimpleStakeTargets() {
    CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
    store.SetTargetHeight(job.m_target.m_strName, 1.8);
    store.AddTarget({"Wall", TargetTypes::Reflectorless});
    CSmartTarget mini{"Mini", TargetTypes::Prism};
    mini.m_dHeight = 1.8;
    mini.m_dPrismConstant = -17.5;
    store.AddTarget(mini);
    instrument.SetCaps(InstCaps::LaserPointer);
    AimAt(CLocation{1020.4, 1029.1, 11.3});
  }

  /// Picks the target in the row's menu.
  void Pick(const QString& name) const {
    int index = 0;
    for (const CSmartTarget* target : job.GetCurrentSetup().GetTargetStore().Targets()) {
      if (target->m_strName == name) break;
      ++index;
    }
    surveyor.Find(kTargetRow)->SendCommand(ControlId{kFirstTargetCommand + index});
  }

  QString ShownHeight() const { return surveyor.Text({kTargetRow, kRowEdit}); }

  static constexpr ControlId kTargetRow{2953};
  static constexpr ControlId kRowEdit{288};
  static constexpr ControlId kLaserIcon{3504};
  static constexpr int kFirstTargetCommand = 7777;
};

TEST_F(SimpleStakeTargets, TheTargetRowShowsTheTargetThatTheLaserPointerChose) {
  Open([&] {
    EXPECT_EQ(ShownHeight(), "1.800 m");
    // The row learns of the new target through an instrument event, so the forwarding has to be in
    // place before the laser icon is clicked.
    const EventsToScreen events(Screen().GetHandle());
    surveyor.Click(kLaserIcon);
    ASSERT_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_strName, "Wall");
    // The target itself has changed by now, but the row follows with the event, so its text is
    // waited for.
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return ShownHeight() == "0.000 m"; })) << ShownHeight().toStdString();
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleStakeTargets, AHeightBeingTypedInTheRowStaysWhileTheTargetChangesElsewhere) {
  Open([&] {
    surveyor.Type({kTargetRow, kRowEdit}, "2.1");
    // Sends the event straight to the screen, as if the target had been changed elsewhere, while
    // the edit still holds unfinished text. Had the row been refreshed, it would show a formatted
    // height with its unit instead of the bare 2.1.
    std::ignore = platform::SendMessage(Screen().GetHandle(), InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                        TargetTypes::Prism);
    EXPECT_EQ(ShownHeight(), "2.1");
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleStakeTargets, ADistanceMeasuredToTheTargetBeforeIsNotStoredWithTheNext) {
  const test::FastClock clock{20};
  Open([&] {
    surveyor.Click(kMeasure);
    ASSERT_EQ(Screen().GetGuidance().GetState(), State::Move);
    Clock::Sleep(std::chrono::milliseconds(2750));  // longer than a distance stands for its target
    const EventsToScreen events(Screen().GetHandle());
    Pick("Mini");
    ASSERT_EQ(job.GetCurrentSetup().GetCurrentTarget()->m_strName, "Mini");
    // Lets the screen work through the change of target before the store button is tried.
    test::Surveyor::Settle();
    // A distance was measured and the screen was in its move state, yet the change of target must
    // leave nothing to store.
    surveyor.ExpectMessage(kNoDistanceToStore);
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 3);
}

TEST_F(SimpleStake, TheOccupiedPointGivesNoGuidance) {
  StakeMemoryOfTheRun().lastStakedPointName = "1";
  // Queued before Open because the refusal comes up with the screen itself: the occupied point is
  // the one remembered as last staked.
  surveyor.ExpectMessage(TextId{2222});
  Open([&] {
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::NoPoint);
    surveyor.CloseWindow();
  });
}

// The second measure key measures in the fast mode, and pressed again goes back without measuring; choosing another
// point, the first key and closing the screen end the fast mode too.
TEST_F(SimpleStake, TheSecondKeyMeasuresInTheFastModeUntilItIsPressedAgain) {
  constexpr ControlId kStakePoint{610};
  AimAt(CLocation{1020.4, 1029.1, 11.3});
  // Asks the instrument on each call, so every check sees the mode of that moment.
  const auto mode = [&] { return instrument.State().m_edmMode.m_name; };
  Open([&] {
    surveyor.Press(Qt::Key_F4);
    EXPECT_EQ(mode(), "Tracking");
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Move) << "measured";
    surveyor.Type(kStakePoint, "3");
    // The typed name is taken up after a delay, and the mode goes back only when the point
    // changes, so the change is waited for first.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return Screen().GetGuidance().GetStakePoint()->GetName() == "3"; }));
    EXPECT_EQ(mode(), "Standard") << "a new point";

    surveyor.Press(Qt::Key_F4);
    EXPECT_EQ(mode(), "Tracking");
    {
      // The live angles rest, as for the screen's own commands, so that a shot counted is one that the key took.
      const CSimpleInstrumentScreen::PauseScope liveAnglesRest(Screen());
      const int shots = instrument.Count("Shoot");
      surveyor.Press(Qt::Key_F4);
      EXPECT_EQ(mode(), "Standard");
      // Going back to the standard mode must not take a shot. The count is compared with the one
      // read just before the key, as earlier presses have measured already.
      EXPECT_EQ(instrument.Count("Shoot"), shots) << "back without measuring";
    }
    surveyor.Press(Qt::Key_F4);
    surveyor.Press(Qt::Key_F3);
    EXPECT_EQ(mode(), "Standard") << "the first key";
    // Leaves the fast mode on deliberately, so that the check after Open shows that closing the
    // screen ended it.
    surveyor.Press(Qt::Key_F4);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(mode(), "Standard") << "closing the screen";
}

TEST_F(SimpleStake, TheStationIsRefusedWhenTheScreenIsReadAndAStoredStakeIsTheLastStakedPoint) {
  constexpr ControlId kStakePoint{610};
  AimAt(CLocation{990.2, 1025.1, 9});
  StakeMemoryOfTheRun().lastStakedPointName = "3";  // the last point of the job: nothing follows it
  Open([&] {
    surveyor.Click(kMeasure);
    surveyor.Click(kStoreButton);
    surveyor.Type(kStakePoint, "1");
    // Typing the station's name takes the guidance away without a message. The refusal is spoken
    // when the store button has the screen read, so its message is queued after this check.
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::NoPoint);
    surveyor.ExpectMessage(TextId{2222});
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  // With no next point to move on to, the memory takes the name that the stake was stored under,
  // which is also the job's last point name.
  EXPECT_NE(StakeMemoryOfTheRun().lastStakedPointName, "3") << "the stored point's name, not the design's";
  EXPECT_EQ(StakeMemoryOfTheRun().lastStakedPointName, job.m_lastPointName);
}

TEST_F(SimpleStake, AFailedMeasurementLeavesTheMovesPlainAndNothingToStore) {
  AimAt(CLocation{1020.4, 1029.1, 11.3});
  Open([&] {
    surveyor.Click(kMeasure);
    // Bold type marks moves worked from a current measurement; plain type marks those left over
    // from an earlier one.
    EXPECT_TRUE(Screen().GetGuidance().GetInOutDistance().IsBold()) << "fresh";
    {
      // The live angles rest, as for the screen's own commands, so that the failure scripted is the measure key's.
      const CSimpleInstrumentScreen::PauseScope liveAnglesRest(Screen());
      // The error is queued as the instrument's next answer. Without the pause above, a live angle
      // reading could use it up before the measure key does.
      instrument.Change(
          [](test::ScriptedState& state) { state.m_script.push_back(instruments::InstError::NoDistance); });
      surveyor.ExpectMessage(QString());
      surveyor.Click(kMeasure);
    }
    EXPECT_FALSE(Screen().GetGuidance().GetInOutDistance().IsBold()) << "no measurement of now";
    surveyor.ExpectMessage(kNoDistanceToStore);
    surveyor.Click(kStoreButton);
    surveyor.CloseWindow();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 3);
}

TEST_F(SimpleStake, TheTurnGuidanceOfARestakeIsBoldAfterPlainMoves) {
  AimAt(CLocation{1020.4, 1029.1, 11.3});
  Open([&] {
    surveyor.Click(kMeasure);
    // Turns the texts plain directly, without a failed shot, so that the restake has something to
    // turn bold again.
    Screen().GetGuidance().ShowStale();
    ASSERT_FALSE(Screen().GetGuidance().GetCutFillDistance().IsBold());
    Screen().SendCommand(kRestake);
    EXPECT_EQ(Screen().GetGuidance().GetState(), State::Turn);
    EXPECT_TRUE(Screen().GetGuidance().GetCutFillDistance().IsBold()) << "the distance to the point, worked from now";
    surveyor.CloseWindow();
  });
}

TEST_F(SimpleStake, AnInstrumentWithTheShortAngleDisplayIsToldItsTurnInWholeSeconds) {
  // The format settings are shared beyond this test, so they are copied here and written back at
  // the end.
  const CFormatSettings kept = GetFormatSettings();
  GetFormatSettings().m_angle = 1;
  for (const bool shortAngles : {false, true}) {
    SCOPED_TRACE(shortAngles ? "short angles" : "the settings' decimals");
    // The value given with the capability decides the pass: 1 asks for the short angles, 0 leaves
    // the settings' format.
    instrument.SetCaps(InstCaps::Face2Sexagesimal, shortAngles ? 1 : 0);
    AimAt(CLocation{1020.4, 1029.1, 11.3});
    Open([&] {
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !surveyor.Text({kGuidance, kAngleToTurn}).isEmpty(); }));
      const std::optional<StakeSight> sight = Screen().GetGuidance().GetSight();
      ASSERT_TRUE(sight);
      EXPECT_EQ(surveyor.Text({kGuidance, kRequiredAngle}),
                shortAngles ? FormatAngleWholeSeconds(sight->circle) : FormatAngleDefault(sight->circle));
      // If both formats gave the same text, the comparison above would pass whichever was used.
      EXPECT_NE(FormatAngleWholeSeconds(sight->circle), FormatAngleDefault(sight->circle)) << "the two forms differ";
      surveyor.CloseWindow();
    });
  }
  GetFormatSettings() = kept;
}

TEST_F(SimpleStake, PickingTheNextPointOpensWhereItLiesFromThePointStored) {
  constexpr DialogId kSolvedPage{1995};
  constexpr ControlId kClock{583};
  constexpr ControlId kClockText{1027};
  constexpr ControlId kDistance{401};
  // Stored on 2, facing the station on 1, with 3 to stake next.
  const CLocation stored{1020, 1030, 11};
  // With x as the first argument the angle runs clockwise from the y axis, as an azimuth does.
  const auto azimuth = [&](const CLocation& to) { return std::atan2(to.x - stored.x, to.y - stored.y); };
  // Point 3 lies at about -99.5° and the station at about -146.3°, so the arrow stands 46.9°
  // clockwise from the station. An hour is 30°, and 46.9 / 30 = 1.56 rounds to 2 o'clock.
  const double clockAngle = mod2PI(azimuth({990, 1025}) - azimuth({1000, 1000}));
  const int hour = static_cast<int>(std::lround(clockAngle / (kPi / 6)));
  ASSERT_EQ(hour, 2);
  AimAt(stored);
  Open([&] {
    surveyor.Click(kMeasure);
    surveyor.Click(kStoreButton);
    ASSERT_EQ(Screen().GetGuidance().GetStakePoint()->GetName(), "3");
    // The face shows the reference at 12 even where the staking screens turn theirs round.
    for (const bool turnedForStaking : {false, true}) {
      GetSettings().m_stake.referenceFromGunToRodNonRemote = turnedForStaking;
      surveyor.Expect(kSolvedPage, [&] {
        EXPECT_EQ(surveyor.Text(kClockText), FormatResourceStringValue(TextId{2480}, hour));
        // The horizontal distance, hypot(30, 5) = 30.414 m; the 2 m between the two heights does
        // not enter.
        EXPECT_EQ(surveyor.Text(kDistance), FormatDistance(std::hypot(30, 5)));
        // The pointer form of the cast gives null for a control of another kind, which the next
        // line catches.
        const auto* clock = dynamic_cast<CClockDirectionCtrl*>(surveyor.Find(kClock));
        ASSERT_TRUE(clock);
        EXPECT_NEAR(clock->GetArrowDirection(), clockAngle, 1e-9);
        EXPECT_NEAR(clock->GetLineDirection(), 0, 1e-12);
        surveyor.Finish();
      });
      Screen().SendCommand(kPickPoint);  // its tool-bar button
      test::Surveyor::Settle();
      // Finishing the page changes nothing by itself: point 3 remains the one to stake in both
      // passes.
      EXPECT_EQ(Screen().GetGuidance().GetStakePoint()->GetName(), "3");
    }
    surveyor.CloseWindow();
  });
  GetSettings().m_stake.referenceFromGunToRodNonRemote = true;
}

// A sideshot from the stake screen is named after the point last stored, here by the simple shot, where it went on
// from the name the job opened with.
TEST_F(SimpleStake, ASideshotIsNamedAfterThePointLastStoredByAnyScreen) {
  constexpr ControlId kSimpleShotCommand{33268};
  constexpr DialogId kShotLayout{20907};
  constexpr ControlId kShotPoint{446};
  constexpr ControlId kShotStore{308};
  constexpr ControlId kStoreSideshot{57322};
  // The simple shot runs first and stores a point under a typed name, which breaks away from the
  // numbers of the design points.
  AimAt(CLocation{1030, 1040, 12.5});
  surveyor.Expect(kShotLayout, [&] {
    surveyor.Type(kShotPoint, "10");
    surveyor.Click(kShotStore);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  ASSERT_NE(job.GetPointDatabase().FindPointByName("10"), nullptr);

  const CLocation rod{1020.4, 1029.1, 11.3};
  AimAt(rod);
  Open([&] {
    surveyor.Click(kMeasure);
    // Stores the measured rod as an ordinary shot instead of a stake of the design point, and the
    // name comes from the screen rather than from the script.
    Screen().SendCommand(kStoreSideshot);
    surveyor.CloseWindow();
  });
  // 11 follows the 10 stored by the other screen, so both screens have to count on from the same
  // last name. The location check makes sure that it is this shot.
  const CPointRecord* sideshot = job.GetPointDatabase().FindPointByName("11");
  ASSERT_NE(sideshot, nullptr);
  EXPECT_THAT(sideshot->GetGridLocation(), IsAt(rod, 0.001));
}

}  // namespace
}  // namespace corvane
