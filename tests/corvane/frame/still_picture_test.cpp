/*
 * Checks how a new still picture gets into a job: a prompter asks for its name, point and note, a
 * file chooser for the file, and the picture is then copied beside the job and filed. The
 * fixture's tests call TakeNewStillPicture on a built job, and the last test goes through the
 * command of a running program to see which names it proposes. Scripts for the prompter and the
 * chooser are registered before the call that opens them.
 */
#include "corvane/frame/still_picture.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/format/picture_naming.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kPrompter{20854};
constexpr ControlId kPictureName{3384};
constexpr ControlId kPoint{569};
constexpr ControlId kNote{299};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};

class StillPicture : public testing::Test {
 protected:
  // The prompter script names point 7, so it has to be in the job before any picture is taken.
  StillPicture() { job.AddPoint("7", {100, 200, 10}); }

  [[nodiscard]] static QString InJobFolder(const QString& name) {
    return QFileInfo(GetJobDocument()->GetJobFilePath()).absoluteDir().filePath(name);
  }

  /// The file chooser opens in the job's folder.
  [[nodiscard]] static QString FromJobFolder(const QString& path) {
    return QFileInfo(GetJobDocument()->GetJobFilePath()).absoluteDir().relativeFilePath(path);
  }

  void ExpectPrompter(const QString& name) {
    // The script runs only after this method has returned, so the name is captured by value; a
    // reference to it would dangle by then. The surveyor is reached through the fixture, which
    // outlives the script.
    surveyor.Expect(kPrompter, [&, name] {
      surveyor.Type(kPictureName, name);
      surveyor.Type(kPoint, "7");
      surveyor.Type(kNote, "Gate post");
      surveyor.Picture("new_still_picture");
      surveyor.Ok();
    });
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(StillPicture, APictureFromTheComputerIsCopiedBesideTheJobAndFiledUnderItsPoint) {
  const QString picture = ::test::WriteFile("camera/IMG_0001.jpg", "\xFF\xD8\xFF\xD9");
  ExpectPrompter("Gate");
  surveyor.Expect(kFileChooser, [&] {
    surveyor.Type(kFileName, FromJobFolder(picture));
    surveyor.Ok();
  });
  ASSERT_TRUE(TakeNewStillPicture({job, GetSettings()}));
  // The copy is named from the prefix Test_, the name typed and the ending of the chosen file.
  EXPECT_TRUE(QFileInfo::exists(InJobFolder("Test_Gate.jpg")));
  EXPECT_NE(GetJobDocument()->GetPictureDatabase().Find("Gate", "7"), nullptr);
  EXPECT_TRUE(job.Notes().contains("Gate post"));

  // A name that a picture of the job already has is not taken again, and that picture stays as it was.
  ExpectPrompter("Gate");
  surveyor.Expect(kFileChooser, [&] {
    surveyor.Type(kFileName, FromJobFolder(::test::WriteFile("camera/IMG_0002.jpg", "other")));
    surveyor.Ok();
  });
  // The name is refused only after a file has been chosen, so both scripts are needed before this
  // message.
  surveyor.ExpectMessage(TextId{1523});
  EXPECT_FALSE(TakeNewStillPicture({job, GetSettings()}));
}

TEST_F(StillPicture, NothingIsFiledWhenNoPictureIsChosen) {
  ExpectPrompter("Gate");
  surveyor.Expect(kFileChooser, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(TakeNewStillPicture({job, GetSettings()}));
  EXPECT_FALSE(QFileInfo::exists(InJobFolder("Test_Gate.jpg")));
  // Cancelling the chooser must leave neither a file nor an entry, although the prompter was
  // accepted with a name.
  EXPECT_EQ(GetJobDocument()->GetPictureDatabase().Find("Gate", "7"), nullptr);
}

TEST(NewStillPictureCommand, ProposesTheNextFreeNumberedPictureName) {
  constexpr ControlId kNewStillPicture{33180};
  constexpr ControlId kPrefix{3383};
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  const QDir folder = QFileInfo(GetJobDocument()->GetJobFilePath()).absoluteDir();
  ::test::WriteFile(folder.filePath("Site_PIC_000.jpg"), "taken before");
  SetPictureCounter(0);  // as a run starts; the counter goes on through the run, whatever was named before
  const QString picture = ::test::WriteFile("camera/IMG_0001.jpg", "\xFF\xD8\xFF\xD9");

  program.Expect(kPrompter, [&] {
    EXPECT_EQ(program.Text(kPrefix), "Site_");
    // Number 000 is taken by a file that was merely written to the folder and never filed, so the
    // files count and not just the job's pictures.
    EXPECT_EQ(program.Text(kPictureName), "PIC_001") << "the first number that no file of the job has";
    program.Ok();
  });
  program.Expect(kFileChooser, [&] {
    program.Type(kFileName, folder.relativeFilePath(picture));
    program.Ok();
  });
  program.RunCommand(kNewStillPicture);
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("Site_PIC_001.jpg")));
  // No point was typed, so the picture is filed under an empty point name.
  EXPECT_NE(GetJobDocument()->GetPictureDatabase().Find("PIC_001", ""), nullptr);

  program.Expect(kPrompter, [&] {
    EXPECT_EQ(program.Text(kPictureName), "PIC_002");
    // Cancelling the prompter asks for confirmation, and the answer must be registered before
    // Cancel.
    program.ExpectMessage(TextId{5471}, DialogResult::Yes);
    program.Cancel();
  });
  program.RunCommand(kNewStillPicture);
}

}  // namespace
}  // namespace corvane
