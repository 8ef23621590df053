/*
 * Makes the disk full while a point, a backup and an export are being written, and checks that the
 * user is told and that what was on the disk before is still there. Each operation is first done
 * with room to spare, to have something to lose, and then repeated under a test::FullDisk object,
 * whose lifetime bounds the shortage. Files are compared byte for byte with copies read in
 * between, and the job is also reopened to see which points survived.
 */
#include <QDir>
#include <QFileInfo>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/point_database.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace point_list;
constexpr TextId kPointNotStored{8931};

constexpr TextId kExportNotWritten{2491};
constexpr DialogId kBackupEntries{2142};
constexpr ControlId kBackupMode{1548};
constexpr ControlId kNewEntry{1547};
constexpr ControlId kExport{32855};
constexpr DialogId kExportFormatPage{1970};
constexpr ControlId kExportFormat{3989};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};

// Asks the document open at the time, so after a restart it tells what was read back from the job
// file.
bool HasPoint(const QString& name) {
  return GetJobDocument()->GetPointDatabase().FindPointByName(name) != nullptr;
}

TEST(FullDisk, APointThatCannotBeStoredIsToldAndTheJobStaysWhole) {
  test::RunningProgram program;
  program.StartWithNewJob("Full disk");
  const QString job = GetJobDocument()->GetJobFilePath();

  const auto keyIn = [&program](const QString& name, bool isDiskFull) {
    program.Expect(kPointEditor, [&program, name, isDiskFull] {
      program.Type(kName, name);
      program.Choose(kEditorTabs, "Location");
      program.Type(kNorthing, "5100");
      program.Type(kEasting, "5100");
      if (!isDiskFull) return program.Ok();
      program.ExpectMessage(kPointNotStored);
      // Created after the typing and right before Ok, so that storing the point is what meets the
      // full disk. It lasts to the end of the handler.
      const test::FullDisk disk(0);
      program.Ok();
      // The refused point leaves the editor open, so it has to be closed by hand.
      program.Cancel();
    });
    program.Click(kNewPoint);
  };
  QByteArray before;
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    keyIn("2", false);
    // Taken between the two points: it holds point 2 and nothing of the attempt at point 3.
    before = test::ReadFile(job);
    keyIn("3", true);
    program.Cancel();
  });
  program.RunCommand(kPoints);

  // A prefix is compared, not the whole file, so bytes added after the old content are allowed;
  // the restart below shows that the job can still be read.
  EXPECT_TRUE(test::ReadFile(job).startsWith(before)) << "The failed store damaged what the job held";
  EXPECT_FALSE(HasPoint("3"));

  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_TRUE(HasPoint("1"));
  EXPECT_TRUE(HasPoint("2"));
  EXPECT_FALSE(HasPoint("3"));
}

// A backup and an export that the disk cannot take say so, and the backup file and the exported file stay as they were.
TEST(FullDisk, ABackupAndAnExportAreToldAndLeaveTheOldFilesWhole) {
  test::RunningProgram program;
  program.StartWithNewJob("Full disk");
  const QString folder = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/";
  // The flag decides both the path and the outcome: the first run creates the entry "Morning" and
  // succeeds, the later one uses it again and is expected to fail.
  const auto backUp = [&program](bool isFirst) {
    program.Expect(kBackupEntries, [&program, isFirst] {
      program.Check(kBackupMode);
      if (isFirst) {
        program.ExpectMessage(TextId{1685});
        program.Next();
        program.Expect(CPrompter::kLayout, [&program] {
          program.Type(CPrompter::kValue, "Morning");
          program.Ok();
        });
        program.Click(kNewEntry);
      }
      program.Next();
      if (isFirst) return program.Finish();
      program.ExpectMessage("disk is not full");
      program.Finish();
      program.Cancel();
    });
    program.RunCommand(commands::kBackup);
  };
  // Replacing also stands for the full disk here: the overwrite is confirmed, then the failure
  // message is expected and the wizard is cancelled.
  const auto exportPoints = [&program](bool replace) {
    program.Expect(kExportFormatPage, [&program, replace] {
      program.Choose(kExportFormat, "CSV file");
      program.Next();
      program.Next();
      program.Expect(kFileChooser, [&program, replace] {
        program.Type(kFileName, "points.csv");
        if (replace) program.ExpectMessage("already exists", DialogResult::Yes);
        program.Ok();
      });
      if (!replace) {
        program.ExpectMessage(" exported to points.csv in ");
        return program.Finish();
      }
      program.ExpectMessage(kExportNotWritten);
      program.Finish();
      program.Cancel();
    });
    program.RunCommand(kExport);
  };
  backUp(true);
  exportPoints(false);
  const QStringList backups = QDir(folder).entryList({"*.surveybackup"});
  // Stops the test before front() is called on an empty list.
  ASSERT_EQ(backups.size(), 1);
  const QByteArray backup = test::ReadFile(folder + backups.front());
  const QByteArray points = test::ReadFile(folder + "points.csv");
  // With an empty file the comparison at the end would prove nothing.
  ASSERT_FALSE(points.isEmpty());

  {
    // The inner block ends the shortage before the files are read again.
    const test::FullDisk disk(0);
    backUp(false);
    exportPoints(true);
  }
  EXPECT_EQ(test::ReadFile(folder + backups.front()), backup);
  EXPECT_EQ(test::ReadFile(folder + "points.csv"), points);
}

}  // namespace
}  // namespace corvane
