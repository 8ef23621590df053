/*
 * Drives the reference file dialog through the running program and checks both its controls and
 * the open job after each step. Every dialog or message is announced with Expect or ExpectMessage
 * before the click or command that raises it, so the scripts read inside out. The set-up leaves R1
 * in Other.survey but not in the open job, so looking up R1 tells whether the linked points are
 * shown. Two of the tests fill the disk for a single click to see what the dialog says when the
 * job cannot be written.
 */
#include "corvane/document/reference_file.h"

#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kReferenceFileCommand{33441};
constexpr DialogId kLayout{21439};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr DialogId kSummary{20549};
constexpr ControlId kRemove{4104};
constexpr ControlId kChoose{4105};
constexpr ControlId kLinkedName{4106};
constexpr ControlId kShowPoints{4107};

class ReferenceFileDialog : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    // The other job is this one as it was with a point more.
    CNewKeyinPoint point(Document(), "R1", "Peg", {5100, 5200, 101});
    ASSERT_TRUE(JobPointStore(Document()).StoreKeyinPoint(point));
    // Copied between the store and the delete: earlier, Other.survey would lack R1; with no delete
    // after it, R1 would be found even with nothing linked.
    ASSERT_TRUE(QFile::copy(Document().GetJobFilePath(), JobFolder() + "Other.survey"));
    ASSERT_TRUE(Document().DeletePoint(Document().GetPointDatabase().FindPointByName("R1")));
  }

  /// On the dialog: links Other.survey and passes over the summary of what it holds.
  void ChooseOtherJob() {
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "Other.survey");
      program.Ok();
    });
    // Cancel closes only the summary; the link made by the choice stands.
    program.Expect(kSummary, [&] { program.Cancel(); });
    program.Click(kChoose);
  }

  static CCorvaneDoc& Document() { return *GetJobDocument(); }
  static QString JobFolder() { return GetFolderFromPath(Document().GetJobFilePath()); }
  // Null while R1 is not in the database, that is while nothing is linked or the linked points are
  // hidden. It is looked up afresh on each call, so no pointer outlives a click that takes the
  // points away.
  static const CPointRecord* Reference() { return Document().GetPointDatabase().FindPointByName("R1"); }

  test::RunningProgram program;
};

TEST_F(ReferenceFileDialog, LinksAJobBesideThisOneAndShowsOrHidesItsPoints) {
  program.Expect(kLayout, [&] {
    EXPECT_EQ(program.Text(kLinkedName), "None");
    EXPECT_FALSE(program.IsEnabled(kShowPoints));
    ChooseOtherJob();
    EXPECT_EQ(program.Text(kLinkedName), "Other.survey");
    EXPECT_TRUE(program.IsChecked(kShowPoints));
    // Asserted because the next line dereferences it. A failure here leaves this script only, not
    // the test body.
    ASSERT_TRUE(Reference());
    EXPECT_TRUE(Reference()->IsExternalReference());
    program.Picture("reference_file");

    program.Click(kShowPoints);
    EXPECT_FALSE(Reference());
    program.Click(kShowPoints);
    EXPECT_TRUE(Reference());
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);
  // The dialog was closed with Cancel, yet the link is in the job: choosing the file had already
  // stored it.
  EXPECT_TRUE(JobReferenceFile(Document()).GetReferenceLinkRecord());

  program.Expect(kLayout, [&] {
    program.Click(kRemove);
    EXPECT_EQ(program.Text(kLinkedName), "None");
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);
  EXPECT_FALSE(Reference());
  EXPECT_FALSE(JobReferenceFile(Document()).GetReferenceLinkRecord());
}

TEST_F(ReferenceFileDialog, ALinkThatTheJobCannotDropIsSaidSoAndStillShown) {
  constexpr TextId kNotUnlinked{8984};
  program.Expect(kLayout, [&] {
    ChooseOtherJob();
    {
      // Lasts to the closing brace, so the link before it was written normally and only the
      // removal meets the full disk.
      const test::FullDisk disk(0);
      program.ExpectMessage(kNotUnlinked);
      program.Click(kRemove);
    }
    EXPECT_EQ(program.Text(kLinkedName), "Other.survey");
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);
  EXPECT_TRUE(JobReferenceFile(Document()).GetReferenceLinkRecord());
}

// Points shown from a job file that cannot take the mark are shown all the same, and the box says so: only the next
// opening of the job, which finds no mark, leaves them out.
TEST_F(ReferenceFileDialog, PointsShownWhereTheJobCannotMarkThemKeepTheBoxTicked) {
  program.Expect(kLayout, [&] {
    ChooseOtherJob();
    program.Click(kShowPoints);
    // The points must be hidden first, so that the click on the full disk is the one that shows
    // them.
    ASSERT_FALSE(Reference());
    {
      const test::FullDisk disk(0);
      program.Click(kShowPoints);
    }
    EXPECT_TRUE(Reference());
    EXPECT_TRUE(program.IsChecked(kShowPoints));
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);

  // A second opening sets the box anew. Had it come up unticked, the click below would not be the
  // one that hides the points.
  program.Expect(kLayout, [&] {
    EXPECT_TRUE(program.IsChecked(kShowPoints)) << "the box does not say what the map shows";
    program.Click(kShowPoints);
    EXPECT_FALSE(Reference());
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);
}

TEST_F(ReferenceFileDialog, AFileThatCannotBeLinkedLeavesNoLink) {
  QFile broken(JobFolder() + "Broken.survey");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("no job");
  // Closed before the dialog runs, so that the bytes are in the file when the program reads it.
  broken.close();
  program.Expect(kLayout, [&] {
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "Broken.survey");
      program.Ok();
    });
    // No summary is announced here, unlike in ChooseOtherJob: the refusal comes as this message
    // instead.
    program.ExpectMessage(TextId{2508});
    program.Click(kChoose);
    EXPECT_EQ(program.Text(kLinkedName), "None");
    program.Cancel();
  });
  program.RunCommand(kReferenceFileCommand);
  EXPECT_FALSE(JobReferenceFile(Document()).GetReferenceLinkRecord());
}

}  // namespace
}  // namespace corvane
