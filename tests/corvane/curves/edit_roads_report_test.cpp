/*
 * Imports a text file that holds no road records into the running program and checks that the
 * report shows the problem whole, on one row of one column. The handlers nest as the windows do:
 * the alignment list is outermost, and the file chooser and the report are both awaited from
 * inside it. Each is registered before the click or command that opens its window.
 */
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kAlignmentListCommand{32777};
constexpr DialogId kListLayout{2050};
constexpr ControlId kCommands{473};
constexpr ControlId kImportLegacyRoad{32899};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr DialogId kReportLayout{2087};
constexpr ControlId kList{1334};
constexpr TextId kNotARoadFile{5642};

TEST(RoadProblemsReport, AFileThatIsNoRoadIsReportedOnARowOfItsOneColumn) {
  test::RunningProgram program;
  program.StartWithNewJob("Roads");
  program.Press(Qt::Key_Escape);
  // The file goes beside the job file, so the job has to be started before the path can be formed.
  const QString path = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/Bypass.RD5";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("These are no road records\r\n");
  // Closing writes out the buffered text before the program opens the file by its path.
  file.close();

  // The legacy road import of the alignment list reports what it could not read through the program's frame.
  program.Expect(kListLayout, [&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, path);
      program.Ok();
    });
    program.Expect(kReportLayout, [&] {
      const auto* list = dynamic_cast<const CEasyListCtrl*>(program.Find(kList));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->GetColumnCount(), 1);
      ASSERT_EQ(list->GetItemCount(), 1);
      const QString problem = framework::LoadResourceString(kNotARoadFile);
      EXPECT_EQ(list->GetItemText(0, 0), problem);
      // The column has grown to the longest line.
      EXPECT_GT(list->GetColumnWidth(0), list->fontMetrics().horizontalAdvance(problem));
      program.Picture("road_problems_report");
      program.CloseWindow();
    });
    // The menu choice is set up first, because the click below is what brings the menu up.
    program.ExpectMenu(kImportLegacyRoad);
    program.Click(kCommands);
    program.Cancel();
  });
  program.RunCommand(kAlignmentListCommand);
}

}  // namespace
}  // namespace corvane
