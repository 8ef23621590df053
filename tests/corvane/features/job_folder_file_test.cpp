#include "corvane/features/job_folder_file.h"

#include <QFileInfo>

#include "support/power_cut.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::SizeIs;

struct Answers {
  std::vector<bool> replies;
  QStringList asked;
  QStringList reported;

  JobFolderCopyQuestions Questions() {
    return {.confirm =
                [this](const QString& question) {
                  asked << question;
                  const bool reply = replies.empty() || replies.front();
                  if (!replies.empty()) replies.erase(replies.begin());
                  return reply;
                },
            .report = [this](const QString& reason) { reported << reason; }};
  }
};

TEST(JobFolderFile, ChosenInTheJobFolderIsTakenAsItIs) {
  const QString library = test::WriteFile(QStringLiteral("Jobs/Site/codes.kdl"), "<FeatureLibrary/>");
  Answers answers;
  EXPECT_EQ(CopyIntoJobFolder(library, QFileInfo(library).absolutePath(), answers.Questions()), library);
  EXPECT_TRUE(answers.asked.isEmpty());
}

TEST(JobFolderFile, ElsewhereIsCopiedInWhenTheSurveyorAgrees) {
  const QString library = test::WriteFile(QStringLiteral("Libraries/codes.kdl"), "new");
  const QString jobFolder = QFileInfo(test::WriteFile(QStringLiteral("Jobs/Site/Site.job"), "")).absolutePath();
  Answers answers;
  const QString copied = CopyIntoJobFolder(library, jobFolder, answers.Questions());
  EXPECT_EQ(QFileInfo(copied).absolutePath(), jobFolder);
  EXPECT_EQ(test::ReadFile(copied), "new");
  EXPECT_THAT(answers.asked, SizeIs(1));

  // A second library of that name: declining to replace the file keeps it as it was.
  const QString other = test::WriteFile(QStringLiteral("Other/codes.kdl"), "other");
  Answers declines{{true, false}, {}, {}};
  EXPECT_EQ(CopyIntoJobFolder(other, jobFolder, declines.Questions()), QString());
  EXPECT_THAT(declines.asked, SizeIs(2));
  EXPECT_EQ(test::ReadFile(copied), "new");
  Answers replaces{{true, true}, {}, {}};
  EXPECT_EQ(CopyIntoJobFolder(other, jobFolder, replaces.Questions()), copied);
  EXPECT_EQ(test::ReadFile(copied), "other");

  Answers cancels{{false}, {}, {}};
  EXPECT_EQ(CopyIntoJobFolder(library, jobFolder, cancels.Questions()), QString());
  EXPECT_EQ(test::ReadFile(copied), "other");
}

TEST(JobFolderFile, AReplacedFileIsNeverLostOnTheWay) {
  const QString jobFolder = QFileInfo(test::WriteFile(QStringLiteral("Jobs/Site/codes.kdl"), "old")).absolutePath();
  const QString other = test::WriteFile(QStringLiteral("Other/codes.kdl"), "other");
  test::PowerCutRecorder recorder(jobFolder, {"*"});
  Answers replaces{{true, true}, {}, {}};
  ASSERT_EQ(CopyIntoJobFolder(other, jobFolder, replaces.Questions()), jobFolder + "/codes.kdl");
  recorder.Mark(1);
  recorder.Stop();

  // Wherever the power goes, the library is there whole, old or new, and new once the copy was reported done.
  recorder.ForEachOutcome([](const test::PowerCutRecorder::Outcome& outcome) {
    const auto library = outcome.files.find(QStringLiteral("codes.kdl"));
    EXPECT_TRUE(library != outcome.files.end() && (library->second == "old" || library->second == "other"))
        << outcome.description.toStdString();
    if (outcome.reported == 1 && library != outcome.files.end()) EXPECT_EQ(library->second, "other");
    return !testing::Test::HasFailure();
  });
}

TEST(JobFolderFile, AFailedCopyIsReported) {
  const QString library = test::WriteFile(QStringLiteral("Libraries/codes.kdl"), "new");
  Answers answers;
  EXPECT_EQ(CopyIntoJobFolder(library, QStringLiteral("/nonexistent/job"), answers.Questions()), QString());
  EXPECT_THAT(answers.reported, SizeIs(1));
}

}  // namespace
}  // namespace corvane
