// The screens that open the remote control or its turn dialog, each only for an instrument that can be so driven.

#include <cmath>

#include "corvane/controls/actions/action_picker_row.h"
#include "corvane/controls/buttons/flyout_buttons.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/frame/application.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/ui/dialog.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/program/station_setup_screen.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

// Each test builds an instrument of the wanted kind, registers with the surveyor what to do in
// every dialog that is about to appear, and then runs the command or click that opens it. The
// scripts run while the dialogs are up, so an expectation has to be registered before its trigger,
// and nested dialogs are scripted inside the script of the screen that opens them. The fixture's
// counters rise inside these scripts, which lets a test check afterwards how often the remote
// control or the turn dialog really came up. Tests that measure then compare the shot or the
// stored points with the known position of the prism.
constexpr DialogId kRemoteControl{1887};
constexpr DialogId kTurnDialog{1892};
constexpr DialogId kSolutionDialog{1898};
constexpr ControlId kMeasure{606};
constexpr ControlId kRemoteButton{648};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kManageTargets{777};
constexpr DialogId kTargetManager{20712};
constexpr DialogId kTargetDialog{20710};
constexpr ControlId kTargetList{1127};
constexpr ControlId kEditTarget{2954};
constexpr ControlId kPrismConstant{2957};
constexpr ControlId kSetupRemoteButton{459};
constexpr ControlId kSimpleTurn{57329};
constexpr ControlId kStakeTurn{57328};
constexpr ControlId kShotFaceButtons{3507};
constexpr ControlId kTraverseMenu{473};
constexpr ControlId kFlipOrTurn{33455};
constexpr ControlId kSimpleShot{33268};
constexpr ControlId kSimpleStake{33269};
constexpr DialogId kSimpleShotLayout{20907};
constexpr DialogId kSimpleStakeLayout{20908};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kTabs{489};
constexpr int kCoordinatesPage = 3;
constexpr ControlId kDescription{456};
constexpr ControlId kPointRow{446};
const test::ControlPath kStore{ControlId{4128}, CCompoundActionPickerControl::kActionButton};

/// A station on point 1 at 1000, 1000, 10 oriented on point 2 due north, and an instrument of the kind that the test
/// asks for, with the prism at 1030, 1040, 12.5 and the telescope locked on to it.
class RemoteControlEntries : public testing::Test {
 protected:
  // Runs after all members exist, so the job already has an instrument when it occupies point 1.
  // Both prompts are switched off because no test scripts an answer to them.
  RemoteControlEntries() {
    job.AddPoint("1", {1000, 1000, 10});
    job.AddPoint("2", {1000, 1100, 10});
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    GetSettings().m_surveying.promptDesc = GetSettings().m_surveying.promptHR = false;
    RegisterSetupCommands(setupCommands);
  }

  // Replaces the instrument by a fresh robotic one, so its call counts start at zero. The two
  // variants differ only in the remote control capability, which makes a loop over both show what
  // that one capability changes.
  void MakeRobotic(bool fromPole) {
    // Destroys the old instrument first: assigning the new one directly would construct it while
    // the old one still existed.
    instrument.reset();
    instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Robotic);
    if (fromPole) instrument->SetCaps(InstCaps::RemoteControl);
    // The angles and distance are worked out from the occupied station and the current target, so
    // a shot taken with them leads back to the prism's coordinates.
    const CShotData sight = job.Sight(kPrism);
    instrument->AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    instrument->Change([](test::ScriptedState& state) {
      state.m_locked = true;
      state.m_edmMode = {"Tracking", true};
    });
  }

  /// What the surveyor does in the remote control: measures, or leaves it.
  void InRemoteControl(const std::function<void()>& script) {
    // The script is captured by value because it runs only when the dialog opens, after this
    // method has returned and the caller's temporary function object is gone.
    surveyor.Expect(kRemoteControl, [&, script] {
      ++remoteControls;
      script();
    });
  }
  void LeaveRemoteControl() {
    InRemoteControl([&] { surveyor.Cancel(); });
  }
  // Registers only the expectation. Whether the turn dialog came up shows in the counter, which
  // tests compare at their end.
  void LeaveTurnDialog() {
    surveyor.Expect(kTurnDialog, [&] {
      ++turnDialogs;
      surveyor.Cancel();
    });
  }

  // Lies 30 east and 40 north of the station, hence the horizontal distance of 50 that the tests
  // expect.
  static constexpr CLocation kPrism{1030, 1040, 12.5};
  // Declared before the job and the surveyor, so it is constructed before them and destroyed after
  // them.
  std::unique_ptr<test::ScriptedInstrument> instrument =
      std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Robotic);
  StationJob job;
  test::Surveyor surveyor;
  CommandTable setupCommands;
  int remoteControls = 0;
  int turnDialogs = 0;
};

TEST_F(RemoteControlEntries, TheSharedShotIsMeasuredOnTheRemoteControlOfAnInstrumentOperatedFromThePole) {
  for (const bool fromPole : {true, false}) {
    MakeRobotic(fromPole);
    if (fromPole) {
      InRemoteControl([&] {
        EXPECT_EQ(surveyor.Title(), "Under the tree");
        test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kMeasure); });
        // No Cancel follows: a caller that wants a single shot gets it, and the remote control
        // closes by itself after measuring, unlike in the traverse.
        surveyor.Click(kMeasure);
      });
    }
    CShotData shot(kShotEverything);
    EXPECT_TRUE(CCorvaneApp::TakeShotWithNote(shot, "Under the tree", false, true, "10"));
    EXPECT_NEAR(shot.m_horizontalDistance, 50.0, 1e-6);
  }
  // The counter spans both passes, so 1 means that the instrument without the capability delivered
  // its shot without opening the remote control.
  EXPECT_EQ(remoteControls, 1);
}

TEST_F(RemoteControlEntries, ARepetitionShotOfARobotIsTakenOnTheRemoteControlUnderTheShotsCaption) {
  MakeRobotic(true);
  InRemoteControl([&] {
    EXPECT_EQ(surveyor.Title(), "Foresight 1, face 1");
    surveyor.Click(kMeasure);
  });
  CShotData shot(kShotEverything);
  const RepetitionShotRequest request{.caption = "Foresight 1, face 1", .targetName = "10"};
  EXPECT_TRUE(TakeRepetitionShot(job.GetCurrentSetup(), nullptr, shot, request));
  EXPECT_EQ(remoteControls, 1);
  EXPECT_NEAR(shot.m_horizontalDistance, 50.0, 1e-6);
}

TEST_F(RemoteControlEntries, TheTraverseStoresWhatTheRemoteControlMeasuresAndSoundsAnErrorForOtherInstruments) {
  QString stored;
  for (const bool fromPole : {false, true}) {
    MakeRobotic(fromPole);
    surveyor.Expect(kSolutionDialog, [&] {
      // Read before anything is measured, this is the name that the first shot will be stored
      // under; the second shot gets another name. The pass from the pole comes last, so its value
      // is the one checked below.
      stored = surveyor.Text(ControlId{446});
      const test::SoundRecorder heard;
      if (fromPole) {
        surveyor.Picture("traverse_remote");
        InRemoteControl([&] {
          for (int point = 0; point < 2; ++point) {
            surveyor.Click(kMeasure);
            EXPECT_TRUE(surveyor.IsOpen(kRemoteControl)) << "it stays open for the next point";
          }
          surveyor.Cancel();
        });
      }
      // The button can be clicked with either instrument here and answers the unsuitable one with
      // a sound, whereas the backsight and setup check pages hide theirs.
      surveyor.Click(kRemoteButton);
      EXPECT_EQ(heard.Count(FeedbackSound::Error), fromPole ? 0 : 1);
      surveyor.Cancel();
    });
    RunTraverseSideshot({job, GetSettings()});
  }
  EXPECT_EQ(remoteControls, 1);
  EXPECT_THAT(job.Point(stored).GetGridLocation(), IsAt(kPrism, 0.001));
  // Points 1 and 2 lie 50 m and more from the prism, so only the two measurements can fall within
  // a millimetre of it.
  const auto atPrism = std::ranges::count_if(job.GetPointDatabase().Points(), [](const CPointRecord* point) {
    return point->GetGridLocation().SlopeDistanceTo(kPrism) < 0.001;
  });
  EXPECT_EQ(atPrism, 2) << "each measurement goes to the traverse";
}

TEST_F(RemoteControlEntries, TheTraverseStoresWithTheTargetHeightTypedOnTheRemoteControl) {
  MakeRobotic(true);
  QString stored;
  surveyor.Expect(kSolutionDialog, [&] {
    stored = surveyor.Text(ControlId{446});
    InRemoteControl([&] {
      // The pole is raised from 1.8 m to 2 m: the mark under it lies 0.2 m lower than before.
      surveyor.Type(kTargetRow, "2.000");
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    surveyor.Click(kRemoteButton);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  // The prism itself stays where it is, so the whole change of the pole goes into the elevation:
  // 12.5 - 0.2 = 12.3.
  EXPECT_THAT(job.Point(stored).GetGridLocation(), IsAt({kPrism.x, kPrism.y, kPrism.z - 0.2}, 1e-6));
  // The typed height also has to remain in the setup's current target after the remote control has
  // closed.
  EXPECT_NEAR(job.GetCurrentSetup().GetTargetStore().GetCurrent()->m_dHeight, 2.0, 1e-9);
}

TEST_F(RemoteControlEntries, TheTraverseStoresWithThePrismConstantEditedFromTheRemoteControl) {
  MakeRobotic(true);
  QString stored;
  surveyor.Expect(kSolutionDialog, [&] {
    stored = surveyor.Text(ControlId{446});
    InRemoteControl([&] {
      // The manager's script and the menu choice are both in place before the row's menu button is
      // clicked. That click returns only after the manager and the target dialog have closed, so
      // the measurement that follows already uses the edited constant.
      surveyor.Expect(kTargetManager, [&] {
        // The first entry has to be the pole, the target in use, or the edit would not affect the
        // stored point.
        surveyor.Choose(kTargetList, 0);
        surveyor.Expect(kTargetDialog, [&] {
          surveyor.Type(kPrismConstant, "0");
          surveyor.Ok();
        });
        surveyor.Click(kEditTarget);
        surveyor.Cancel();
      });
      surveyor.ExpectMenu(kManageTargets);
      surveyor.Click({kTargetRow, kRowMenuButton});
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    surveyor.Click(kRemoteButton);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  // The pole's -30 mm is no longer taken off: the point lies 30 mm further along the line of sight.
  const CShotData sight = job.Sight(kPrism);
  const double further = -StationJob::kPrismConstant;
  const double outwards = further * std::sin(sight.m_zenithAngle) / 50;  // per metre of the 50 m from the station
  // Splits the extra 0.03 m along the line of sight. Its horizontal part is shared out in the
  // ratio 30 to 40 over 50, giving just under 0.018 east and 0.024 north, and its vertical part
  // follows the cosine of the zenith angle.
  const CLocation expected{kPrism.x + 30 * outwards, kPrism.y + 40 * outwards,
                           kPrism.z + further * std::cos(sight.m_zenithAngle)};
  EXPECT_THAT(job.Point(stored).GetGridLocation(), IsAt(expected, 1e-6));
}

TEST_F(RemoteControlEntries, TheTraverseStoresTheDescriptionTypedOnTheRemoteControlInEveryStoreMode) {
  struct Mode {
    const char* name;
    QString point;  ///< the measured point that the shot goes to, or none for a new point
    ControlId choice;
    bool describesPoint;  ///< whether the point takes the description, or keeps its own
  };
  MakeRobotic(true);
  // The existing points lie 1 cm east of the prism: near enough for the shot to count as the same
  // mark, yet distinct from it.
  job.AddPoint("5", {1030.01, 1040, 12.5}, "Old fence");
  job.AddPoint("6", {1030.01, 1040, 12.5}, "Old fence");
  job.Shoot("7", {1030.01, 1040, 12.5});  // only a measured point is averaged
  for (const Mode& mode :
       {Mode{"new", {}, {}, true}, Mode{"check shot", "5", ControlId{577}, false},
        Mode{"overwrite", "6", ControlId{574}, true}, Mode{"average", "7", ControlId{3739}, false}}) {
    SCOPED_TRACE(mode.name);
    const QString typed = QString("Hydrant %1").arg(mode.name);
    QString stored;
    QString rowAfter;
    surveyor.Expect(kSolutionDialog, [&] {
      if (!mode.point.isEmpty()) {
        // The store asks what the shot is to the point, and the answer stands when its shot is left.
        surveyor.Type(kPointRow, mode.point);
        surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(mode.choice); });
        // Storing opens the remote control for the shot at once. It is left without measuring, so
        // that the description can be typed in a second visit while the chosen store mode still
        // holds.
        LeaveRemoteControl();
        surveyor.Click(kStore);
      }
      stored = surveyor.Text(kPointRow);
      InRemoteControl([&] {
        surveyor.Choose(kTabs, kCoordinatesPage);
        surveyor.Type(kDescription, typed);
        surveyor.Click(kMeasure);
        // Whether the remote control stays open after measuring depends on the store mode, so it
        // is cancelled only if it is still there.
        if (surveyor.IsOpen(kRemoteControl)) surveyor.Cancel();
      });
      surveyor.Click(kRemoteButton);
      rowAfter = surveyor.Text(kDescription);
      surveyor.Cancel();
    });
    RunTraverseSideshot({job, GetSettings()});
    // A new point takes the next free name after the last one stored, the shot 7.
    EXPECT_EQ(stored, mode.point.isEmpty() ? "8" : mode.point);
    // The description row and the remembered last description take the typed text in every mode;
    // only the point's own description depends on the mode.
    EXPECT_EQ(rowAfter, typed);
    EXPECT_EQ(job.NextNames().lastDescription, typed);
    // Reopening the job makes the checks below read what was saved.
    job.Reopen();
    // Point 7 was shot without a description, so keeping its own means staying empty.
    const QString kept = stored == "7" ? "" : "Old fence";
    EXPECT_EQ(job.Point(stored).GetDescription(), mode.describesPoint ? typed : kept);
    EXPECT_THAT(job.Point(stored).GetGridLocation(), IsAt(kPrism, 0.01));
  }
}

TEST_F(RemoteControlEntries, TheTraverseMenuTurnsAnInstrumentWithoutARemoteLinkOnTheTurnDialog) {
  for (const bool remoteLink : {false, true}) {
    MakeRobotic(false);
    if (remoteLink) instrument->SetCaps(InstCaps::RemoteLink);
    surveyor.Expect(kSolutionDialog, [&] {
      if (!remoteLink) LeaveTurnDialog();
      surveyor.ExpectMenu(kFlipOrTurn);
      surveyor.Click(kTraverseMenu);
      surveyor.Cancel();
    });
    RunTraverseSideshot({job, GetSettings()});
    // The same menu command flips the telescope directly over a remote link; without one it opens
    // the turn dialog, which is cancelled here, so nothing is flipped.
    EXPECT_EQ(instrument->Count("FlipScope"), remoteLink ? 1 : 0);
  }
  EXPECT_EQ(turnDialogs, 1);
}

TEST_F(RemoteControlEntries, TheSimpleScreensOfferTheTurnDialogToAnInstrumentThatTurns) {
  // Reads the commands from the flyout button itself, without opening its menu. A control of
  // another type makes the cast throw and fails the test.
  const auto entries = [&](ControlId button) {
    std::vector<ControlId> commands;
    for (const CFlyoutData& entry : dynamic_cast<CFlyoutButton&>(*surveyor.Find(button)).GetEntries()) {
      commands.push_back(entry.command);
    }
    return commands;
  };
  const auto send = [&](ControlId command) { dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(command); };
  instrument.reset();
  instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Mechanical);
  surveyor.Expect(kSimpleShotLayout, [&] {
    EXPECT_THAT(entries(kShotFaceButtons), testing::Not(testing::Contains(kSimpleTurn)));
    surveyor.CloseWindow();
  });
  setupCommands.Run(kSimpleShot);
  MakeRobotic(false);
  surveyor.Expect(kSimpleShotLayout, [&] {
    EXPECT_THAT(entries(kShotFaceButtons), testing::Contains(kSimpleTurn));
    LeaveTurnDialog();
    send(kSimpleTurn);
    surveyor.CloseWindow();
  });
  setupCommands.Run(kSimpleShot);
  surveyor.Expect(kSimpleStakeLayout, [&] {
    EXPECT_THAT(entries(kShotFaceButtons), testing::Contains(kStakeTurn));
    LeaveTurnDialog();
    // The stake screen has its own command for the turn, 57328 rather than the shot screen's
    // 57329.
    send(kStakeTurn);
    surveyor.CloseWindow();
  });
  setupCommands.Run(kSimpleStake);
  // One from each simple screen with the robotic instrument; the mechanical one was never offered
  // the command.
  EXPECT_EQ(turnDialogs, 2);
}

TEST_F(RemoteControlEntries, TheBacksightSetsOfferTheRemoteControlOnlyToAnInstrumentOperatedFromThePole) {
  // The backsight sets of a run of multiple sideshots.
  constexpr ControlId kMultipleSideshots{32826};
  constexpr ControlId kAddBacksightSet{334};
  constexpr DialogId kBacksightSets{21462};
  CommandTable routines;
  RegisterRoutineCommands(routines);
  for (const bool fromPole : {false, true}) {
    MakeRobotic(fromPole);
    // The run of multiple sideshots appears under the same dialog id as the traverse.
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Expect(kBacksightSets, [&] {
        EXPECT_EQ(surveyor.IsVisible(kRemoteButton), fromPole);
        if (fromPole) {
          surveyor.Picture("backsight_sets_remote");
          LeaveRemoteControl();
          surveyor.Click(kRemoteButton);
        }
        surveyor.Cancel();
      });
      surveyor.Click(kAddBacksightSet);
      surveyor.Cancel();
    });
    routines.Run(kMultipleSideshots);
  }
  EXPECT_EQ(remoteControls, 1);
}

TEST_F(RemoteControlEntries, TheCheckOfASetupInForceOffersTheRemoteControlOnlyToAnInstrumentOperatedFromThePole) {
  // The simple shot's station setup checks the setup in force; the fast clock keeps the trip there and back short.
  const test::FastClock fast;
  constexpr ControlId kSimpleShotStationSetup{57323};
  constexpr DialogId kCheckOrStartPage{21105};
  for (const bool fromPole : {false, true}) {
    MakeRobotic(fromPole);
    surveyor.Expect(kSimpleShotLayout, [&] {
      surveyor.Expect(kCheckOrStartPage, [&] {
        EXPECT_EQ(surveyor.IsVisible(kRemoteButton), fromPole);
        if (fromPole) {
          surveyor.Picture("setup_check_remote");
          LeaveRemoteControl();
          surveyor.Click(kRemoteButton);
        }
        surveyor.Cancel();
      });
      dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(kSimpleShotStationSetup);
      surveyor.CloseWindow();
    });
    setupCommands.Run(kSimpleShot);
  }
  EXPECT_EQ(remoteControls, 1);
}

TEST_F(RemoteControlEntries, TheBacksightPageOffersTheRemoteControlOnlyToAnInstrumentOperatedFromThePole) {
  for (const bool fromPole : {false, true}) {
    MakeRobotic(fromPole);
    // The helper runs the script once the setup shows its backsight page, whose remote control
    // button has an id of its own.
    test::OnTheBacksightPage(surveyor, "1", "1.5", [&] {
      EXPECT_EQ(surveyor.IsVisible(kSetupRemoteButton), fromPole);
      if (fromPole) {
        surveyor.Picture("setup_backsight_remote");
        LeaveRemoteControl();
        surveyor.Click(kSetupRemoteButton);
      }
    });
  }
  EXPECT_EQ(remoteControls, 1);
}

TEST_F(RemoteControlEntries, TheMainMenusRemoteControlSuitsTheInstrument) {
  MakeRobotic(true);
  LeaveRemoteControl();
  RunRemoteControlCommand({job, GetSettings()});
  EXPECT_EQ(remoteControls, 1);

  instrument.reset();
  instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Servo);
  instrument->SetCaps(InstCaps{60});
  LeaveTurnDialog();
  RunRemoteControlCommand({job, GetSettings()});
  EXPECT_EQ(turnDialogs, 1);

  instrument.reset();
  instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Mechanical);
  // The mechanical instrument gets neither dialog, only this message, which must be expected
  // before the command runs.
  surveyor.ExpectMessage(TextId{3024});
  RunRemoteControlCommand({job, GetSettings()});
}

}  // namespace
}  // namespace corvane
