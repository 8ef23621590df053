/*
 * Runs the whole program with a new job, reaches the point list through the menu and through a
 * command, and checks which editor the list opens for the rows selected. Each dialog's script is
 * queued before the action that opens it, and closes it again so that control returns to the test.
 */
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr DialogId kPointList{1883};
constexpr DialogId kPointEditor{1857};
constexpr DialogId kPointsEditor{20566};
constexpr ControlId kEditPointsCommand{32821};
constexpr ControlId kList{539};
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

TEST(EditorCommands, ATapInThePointListChoosesTheRowAloneAndCtrlAddsOne) {
  test::RunningProgram program;
  program.StartWithNewJob("North Road");
  // Together with the job's own point 1 this makes three rows.
  for (const QString name : {"2", "3"})
    ASSERT_TRUE(
        JobPointStore(*GetJobDocument()).StorePoint(CNewKeyinPoint(*GetJobDocument(), name, "", {5000, 2000, 100})));
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    // It opens on point 3, stored last.
    program.Choose(kList, 0);
    // The editor for a single point opens only if the tap on row 0 has let go of point 3.
    program.Expect(kPointEditor, [&] {
      EXPECT_EQ(program.Text(kName), "1");
      program.Cancel();
    });
    program.Click(kEdit);

    // With two rows selected, the same button opens the editor for several points.
    program.ChooseAlso(kList, 2);
    // Nothing was changed, so nothing is asked.
    program.Expect(kPointsEditor, [&] { program.Cancel(); });
    program.Click(kEdit);
    program.Cancel();
  });
  program.RunCommand(kEditPointsCommand);
}

}  // namespace
}  // namespace corvane
