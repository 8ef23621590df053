/*
 * Runs the load-control command in a whole running program and answers its file dialog twice,
 * first with a text file that must be refused and then with a job file that must be taken. The
 * fixture makes two jobs one after the other, so the point looked up at the end can only have come
 * out of the first job's file. What a dialog is to receive is registered before the click or
 * command that opens it.
 */
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "framework/files/path_names.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kLoadControl{20698};
constexpr DialogId kFileDialog{15000};
constexpr DialogId kNamePage{1906};
constexpr DialogId kSummary{20549};
constexpr ControlId kChoose{396};
constexpr ControlId kFileName{15003};
constexpr ControlId kJobName{559};
constexpr ControlId kFinishNow{709};
constexpr TextId kCannotLoad{4637};

class LoadControlFile : public testing::Test {
 protected:
  /// A job "Control" that holds CP1, and then a new job "Site" that is open.
  void SetUp() override {
    program.StartWithNewJob("Control");
    CNewKeyinPoint control(*GetJobDocument(), "CP1", "Pin", {5100, 5200, 101});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(control));
    // Read while "Control" is still the open job: once the new job command has run,
    // GetJobDocument() answers for "Site".
    controlPath = GetJobDocument()->GetJobFilePath();
    program.Expect(kNamePage, [&] {
      program.Type(kJobName, "Site");
      program.Click(kFinishNow);
    });
    program.RunCommand(commands::kNewJob);
    ASSERT_NE(GetJobDocument()->GetJobFilePath(), controlPath);
  }

  void Choose(const QString& path, std::optional<TextId> refusal = {}) {
    program.Expect(kFileDialog, [&, path] {
      program.Type(kFileName, path);
      program.Ok();
    });
    // A refused file ends in a message. An accepted one opens the summary, which is cancelled so
    // that the click on kChoose can return.
    if (refusal) {
      program.ExpectMessage(*refusal);
    } else {
      program.Expect(kSummary, [&] { program.Cancel(); });
    }
    program.Click(kChoose);
  }

  test::RunningProgram program;
  QString controlPath;
};

TEST_F(LoadControlFile, RefusesAFileOfAnotherKindAndThenLoadsTheControlJob) {
  const QString notes = test::WriteFile("points.txt", "CP9,5000,5000,100\n");
  program.Expect(kLoadControl, [&] {
    program.Picture("load_control");
    Choose(notes, kCannotLoad);
    Choose(controlPath);
  });
  program.RunCommand(commands::kLoadControlFile);
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName("CP1");
  ASSERT_TRUE(point);
  // The point was stored as {5100, 5200, 101}, so a mix-up of x and y would give 5100 here.
  EXPECT_NEAR(point->GetGridLocation().y, 5200, 1e-9);
}

}  // namespace
}  // namespace corvane
