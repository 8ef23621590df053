#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr DialogId kPointList{1883};
constexpr DialogId kPointEditor{1857};
constexpr ControlId kEdit{288};
constexpr ControlId kName{559};
constexpr TextId kHowToUse{7339};

TEST(EditorCommands, TheJobMenuLeadsToThePointListAndThePointEditor) {
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  program.Press(Qt::Key_Escape);
  program.Tap("Job");
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    // The new job's first point is selected.
    program.Expect(kPointEditor, [&] {
      EXPECT_EQ(program.Text(kName), "1");
      program.Cancel();
    });
    program.Click(kEdit);
    program.Cancel();
  });
  program.Tap("Points");
}

}  // namespace
}  // namespace corvane
