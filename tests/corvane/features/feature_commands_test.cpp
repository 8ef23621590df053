/*
 * Starts the program with a new job and runs two menu commands, each of which must open its
 * dialog; the expectation is set before the command, and the handler closes the dialog again.
 */
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr DialogId kLineworkManager{21082};
constexpr DialogId kQuickPickEditor{20991};
constexpr ControlId kAutomaticLinework{32901};
constexpr ControlId kQuickPickEditorCommand{33102};

TEST(FeatureCommands, TheMenusOpenTheLineworkManagerAndTheQuickPickEditor) {
  test::RunningProgram program;
  program.StartWithNewJob("Fences");
  program.Press(Qt::Key_Escape);
  program.Expect(kLineworkManager, [&] { program.Cancel(); });
  program.RunCommand(kAutomaticLinework);
  program.Expect(kQuickPickEditor, [&] { program.Ok(); });
  program.RunCommand(kQuickPickEditorCommand);
}

}  // namespace
}  // namespace corvane
