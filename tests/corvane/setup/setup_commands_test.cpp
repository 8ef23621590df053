#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kStationSetup{33233};
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kStation{427};
constexpr ControlId kHeight{2954};

TEST(SetupCommands, TheSurveyMenuStartsTheStationSetupOnAKnownPoint) {
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.Expect(kSetupTypePage, [&] {
    // The new job's first point is offered as the station.
    EXPECT_EQ(program.Text(kStation), "1");
    program.Type(kHeight, "1.55");
    program.Next();
    EXPECT_TRUE(program.IsOpen(kBacksightPage));
    program.Cancel();
  });
  program.RunCommand(kStationSetup);
}

// The wizard's own tool-bar menu runs the main window's commands over it: here the calculator, which opens over the
// setup type page and leaves it as it was.
TEST(SetupCommands, TheStationSetupsInstrumentMenuRunsACommandOverIt) {
  constexpr ControlId kInstrumentMenu{57340};
  constexpr ControlId kCalculator{32843};
  constexpr DialogId kCalculatorLayout{1914};
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.Expect(kSetupTypePage, [&] {
    program.Type(kHeight, "1.55");
    program.ExpectMenu(kCalculator);
    program.Expect(kCalculatorLayout, [&] { program.Cancel(); });
    program.Click(kInstrumentMenu);
    EXPECT_TRUE(program.IsOpen(kSetupTypePage));
    EXPECT_EQ(program.Text(kHeight), "1.55");
    program.Cancel();
  });
  program.RunCommand(kStationSetup);
}

}  // namespace
}  // namespace corvane
