#pragma once

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/levelling/ui/levelling_commands.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "instruments/instruments.h"
#include "support/instruments/instrument_kit.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane::test_levelling {

inline constexpr DialogId kManualShot{20666};
inline constexpr ControlId kMiddleWire{2841};
inline constexpr ControlId kLowerWire{2842};
inline constexpr ControlId kUpperWire{2840};
inline constexpr DialogId kShotsPrompt{20649};
inline constexpr ControlId kMeasure{606};
inline constexpr DialogId kResult{20648};
inline constexpr DialogId kResultWithBacksight{20647};
inline constexpr ControlId kStore{2749};
inline constexpr ControlId kElevationText{2707};
inline constexpr DialogId kPointPrompt{1858};
inline constexpr ControlId kPointName{538};
inline constexpr DialogId kPointExists{2150};
inline constexpr ControlId kCloseLoopOnPoint{2697};
inline constexpr DialogId kCloseLoop{20630};
inline constexpr ControlId kCloseLoopButton{2697};
inline constexpr ControlId kLevelRunCommand{33096};
inline constexpr ControlId kOpenOrNewLoopCommand{33099};
inline constexpr ControlId kAdjustLoopCommand{33173};
inline constexpr DialogId kRunScreen{1898};
inline constexpr DialogId kLoopsScreen{20637};
inline constexpr DialogId kAdjustScreen{20814};

/// The program's own point prompt for the points that a level run stores.
struct LevelPointScreens : JobScreens {
  bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title) override {
    return corvane::AskForLevelShotDetails(point, title);
  }
  std::optional<QString> AskForPointName(const QString& proposal, const QString& title) override {
    return corvane::AskForPointName(proposal, title);
  }
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

/// A level run in a new job with the manual level, in the levelling mode, with the tolerance checks off so that
/// only what a test switches on is asked.
class LevelScreensTest : public testing::Test {
 protected:
  LevelScreensTest() {
    GetSettings().m_general.operatingMode = OperatingMode::Levelling;
    EXPECT_TRUE(iSetActiveInstrument(iGetDefaultInstrumentName(), false));
    LevelSettings& level = GetSettings().m_level;
    level.method = LevelMethod::ElectronicLevel;
    level.numOfSets = 1;
    level.levelSequence = false;
    level.checkSightBalancePerSetup = level.checkSightBalancePerLoop = false;
    level.checkMaxSightLength = level.checkMinGroundClearance = level.checkWireReadings = false;
    level.checkMaxLoopMisclosure = false;
    job.SetScreens(&screens);
    job.AddPoint("BM1", {5000, 2000, 100.000}, "Pin in kerb");
    job.AddPoint("BM2", {5400, 2100, 100.000}, "Bolt in wall");
  }

  LevelRun& Run() { return job.GetCurrentSetup().GetLevelLoops().GetLevelRun(); }
  CLevelLoopObject& Loop() { return *Run().FindLevelLoopByName("Loop1"); }

  /// Opens Loop1 on BM1 without the screens, for the tests of later steps.
  CLevelLoopObject& OpenLoop() {
    JobLevelRecords(job).RebuildLevelLoops();
    CLevelLoopObject* loop = JobLevelRecords(job).CreateLevelLoop(Run(), "Loop1", "Drainage", "BM1");
    EXPECT_TRUE(loop);
    return *loop;
  }

  /// Opens Loop1 on BM1 and levels S1 from it by a sideshot, through the run's screens: the backsight 1.234 at 30 m
  /// gives the collimation 101.234, and the sideshot 2.000 at 12 m levels S1 at 99.234.
  void LevelS1ByASideshot() {
    constexpr ControlId kSideshotButton{2710};
    OpenLoop();
    ObserveTheOpenLoop([&] {
      ExpectPrompt({{"1.234", "30"}, {"2.000", "12"}});
      surveyor.Expect(kResultWithBacksight, [&] { StoreAs("S1"); });
      surveyor.Click(kSideshotButton);
      surveyor.Cancel();
    });
  }

  /// Runs a levelling command as its tile does, with a script on each screen that it opens in turn.
  void RunCommand(ControlId command, std::initializer_list<std::pair<DialogId, test::Surveyor::Script>> opened) {
    CommandTable commands;
    RegisterLevellingCommands(commands);
    for (const auto& [screen, script] : opened) surveyor.Expect(screen, script);
    EXPECT_TRUE(commands.Run(command));
  }
  /// The run of the loop that is open, as the level run's tile opens it.
  void ObserveTheOpenLoop(test::Surveyor::Script script) {
    RunCommand(kLevelRunCommand, {{kRunScreen, std::move(script)}});
  }
  /// The loops of the job, as the open-or-new tile shows them, and the run of the loop opened there.
  void ChooseALoop(test::Surveyor::Script loops, test::Surveyor::Script run = {}) {
    if (run) return RunCommand(kOpenOrNewLoopCommand, {{kLoopsScreen, std::move(loops)}, {kRunScreen, std::move(run)}});
    RunCommand(kOpenOrNewLoopCommand, {{kLoopsScreen, std::move(loops)}});
  }
  void AdjustALoop(test::Surveyor::Script script) {
    RunCommand(kAdjustLoopCommand, {{kAdjustScreen, std::move(script)}});
  }

  /// Gives a point of the job a new elevation in the point editor, from the points list, as a surveyor does; the
  /// editor's question whether to change a point in use must name `use`, and is answered to go on. Without `use` the
  /// editor asks nothing.
  void ChangeElevation(const QString& point, const QString& elevation, const QString& use) {
    constexpr ControlId kEditPointsCommand{32821};
    constexpr DialogId kPointList{1883};
    constexpr DialogId kPointEditor{1857};
    constexpr ControlId kList{539};
    constexpr ControlId kEdit{288};
    constexpr ControlId kEditorTabs{489};
    constexpr ControlId kElevation{385};
    constexpr TextId kHowToUse{7339};
    CommandTable commands;
    RegisterEditorCommands(commands);
    surveyor.ExpectMessage(kHowToUse);
    surveyor.Expect(kPointList, [&] {
      surveyor.Choose(kList, point);
      surveyor.Expect(kPointEditor, [&] {
        surveyor.Choose(kEditorTabs, "Location");
        surveyor.Type(kElevation, elevation);
        if (!use.isEmpty()) surveyor.ExpectMessage(use, DialogResult::No);
        surveyor.Ok();
      });
      surveyor.Click(kEdit);
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kEditPointsCommand));
  }

  /// The reading keyed into the level's reading dialog, which the prompt's Measure opens.
  void KeyIn(const QString& reading, const QString& distance) {
    surveyor.Expect(kManualShot, [this, reading, distance] {
      surveyor.Picture("level-reading");
      surveyor.Type(kMiddleWire, reading);
      surveyor.Type(kLowerWire, distance);
      surveyor.Ok();
    });
    surveyor.Click(kMeasure);
  }

  /// The prompt that opens with a result screen, with these readings taken in it; the screen itself follows.
  void ExpectPrompt(std::vector<std::pair<QString, QString>> readings) {
    surveyor.Expect(kShotsPrompt, [this, readings] {
      surveyor.Picture("level-prompt");
      for (const auto& [reading, distance] : readings) KeyIn(reading, distance);
    });
  }

  /// Names the point of the result shown in its prompt and stores it.
  void StoreAs(const QString& name) {
    surveyor.Expect(kPointPrompt, [this, name] {
      surveyor.Type(kPointName, name);
      surveyor.Ok();
    });
    surveyor.Click(kStore);
  }

  /// A turn from the loop's current setup: the readings of the prompt (with the backsight first when the setup has
  /// none), then Store on the result screen; a benchmark is named in the point prompt, and a turn that closes the loop
  /// runs `closing` on the close dialog before closing it.
  void ExpectTurn(ControlId button, std::vector<std::pair<QString, QString>> readings, const QString& benchmark = {},
                  bool closes = false, test::Surveyor::Script closing = {}) {
    const bool withBacksight = readings.size() == 2;
    ExpectPrompt(std::move(readings));
    surveyor.Expect(withBacksight ? kResultWithBacksight : kResult, [this, benchmark, closes, closing] {
      if (!benchmark.isEmpty()) {
        surveyor.Expect(kPointPrompt, [this, benchmark, closes] {
          surveyor.Type(kPointName, benchmark);
          if (closes) surveyor.Expect(kPointExists, [this] { surveyor.Click(kCloseLoopOnPoint); });
          surveyor.Ok();
        });
      }
      if (closes) {
        surveyor.Expect(kCloseLoop, [this, closing] {
          if (closing) closing();
          surveyor.Click(kCloseLoopButton);
        });
        surveyor.ExpectMessage(TextId{4066});
      }
      surveyor.Click(kStore);
    });
    surveyor.Click(button);
  }

  test::InstrumentLibrary library;
  LevelPointScreens screens;
  StationJob job;
  test::Surveyor surveyor;
};

}  // namespace corvane::test_levelling
