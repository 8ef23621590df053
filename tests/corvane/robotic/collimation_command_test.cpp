/*
 * Runs the collimation command in the started program against a scripted servo instrument, and
 * checks when it is refused, how both faces are measured and when the quick picks offer it. The
 * fixture starts a new job and then creates the instrument, whose capabilities each test sets or
 * leaves as they are. Reactions to messages, menus and screens are registered before the command
 * or click that brings them up, so nested scripts read from the outer screen inwards.
 */
#include "corvane/frame/main_frame.h"
#include "corvane/frame/quick_picks.h"
#include "instruments/instruments.h"
#include "platform/ui/menu.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kCollimation{33459};
// The instrument library's screens.
constexpr instruments::DialogId kCollimationScreen{148};
constexpr instruments::DialogId kCollimationSteps{5076};
constexpr ControlId kTelescope{5172};
constexpr ControlId kTracker{5173};
constexpr ControlId kMeasure{5095};
constexpr ControlId kChangeFace{5096};
constexpr ControlId kFaceOneCount{5093};
constexpr ControlId kFaceTwoCount{5094};
constexpr TextId kCannotCollimate{7236};

/// The program runs with a motorised instrument of no maker's own, which the library's screen collimates.
class CollimationCommand : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Adjustment");
    instrument = std::make_unique<test::ScriptedInstrument>(test::ScriptedInstrument::Kind::Servo);
  }

  test::RunningProgram program;
  // Declared after the program, so it is destroyed before the program is.
  std::unique_ptr<test::ScriptedInstrument> instrument;
};

TEST_F(CollimationCommand, RefusesAnInstrumentThatIsNotCollimatedFromTheController) {
  // No capability has been set here, so the command must answer with this message instead of
  // opening the screen.
  program.ExpectMessage(kCannotCollimate);
  program.RunCommand(kCollimation);
  EXPECT_FALSE(program.IsOpen(kCollimationScreen));
}

TEST_F(CollimationCommand, CollimatesTheTelescopeOnBothFacesOnTheLibrarysScreen) {
  const test::FastClock clock(50);
  instrument->SetCaps(InstCaps::Collimates);
  instrument->AimAt({1, 1.5, 100});
  program.Expect(kCollimationScreen, [&] {
    EXPECT_FALSE(program.IsEnabled(kTracker)) << "an instrument without a tracker";
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      program.Resize(size);
      program.Picture(QString("collimation_page_%1").arg(size.width()));
      EXPECT_THAT(program.CutTexts(), testing::IsEmpty());
    }
    // Registered first, but runs only when the telescope button below is clicked. The script ends
    // with the second measurement and does not close the steps itself.
    program.Expect(kCollimationSteps, [&] {
      program.Click(kMeasure);
      program.Click(kChangeFace);
      // Changing face adds no measurement: one measurement and one change give "1/0".
      EXPECT_EQ(program.Text(kFaceOneCount) + '/' + program.Text(kFaceTwoCount), "1/0");
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        program.Resize(size);
        program.Picture(QString("collimation_steps_%1").arg(size.width()));
        EXPECT_THAT(program.CutTexts(), testing::IsEmpty());
      }
      program.Click(kMeasure);
    });
    program.Click(kTelescope);
    EXPECT_EQ(instrument->Count("FinishCollimation"), 1) << "both faces measured once";
    program.Cancel();
  });
  program.RunCommand(kCollimation);
}

TEST_F(CollimationCommand, TheDefaultQuickPicksOfferItForAnInstrumentThatIsCollimatedFromTheController) {
  CQuickPicks picks;
  picks.SetDefaults();
  for (const bool collimates : {false, true}) {
    instrument->SetCaps(InstCaps::Collimates, collimates ? 1 : 0);
    // A new menu for each pass, so an entry from one pass cannot be found in the next.
    Menu menu;
    picks.FillMenu(menu, program.Frame().GetCommands());
    const QAction* item = menu.FindItem(kCollimation);
    ASSERT_EQ(item != nullptr, collimates) << "only where the controller collimates the instrument";
    // Null is the expected result in the pass without the capability.
    if (item) {
      EXPECT_EQ(item->text(), "Collimation");
      EXPECT_TRUE(item->isEnabled());
    }
  }
}

TEST_F(CollimationCommand, TheSurveyorFindsItAmongTheQuickPicksOfAFreshInstallation) {
  constexpr ControlId kQuickPickMenu{57340};
  instrument->SetCaps(InstCaps::Collimates);
  bool opened = false;
  program.ExpectMenu(kCollimation);
  program.Expect(kCollimationScreen, [&] {
    opened = true;
    program.Cancel();
  });
  program.RunCommand(kQuickPickMenu);
  // The screen may open after the command has returned, so the flag is awaited rather than read
  // once.
  EXPECT_TRUE(test::Eventually([&] { return opened; }));
}

}  // namespace
}  // namespace corvane
