#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace point_list;
constexpr TextId kPointNotStored{8931};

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
      const test::FullDisk disk(0);
      program.Ok();
      program.Cancel();
    });
    program.Click(kNewPoint);
  };
  QByteArray before;
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    keyIn("2", false);
    before = test::ReadFile(job);
    keyIn("3", true);
    program.Cancel();
  });
  program.RunCommand(kPoints);

  EXPECT_TRUE(test::ReadFile(job).startsWith(before)) << "The failed store damaged what the job held";
  EXPECT_FALSE(HasPoint("3"));

  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_TRUE(HasPoint("1"));
  EXPECT_TRUE(HasPoint("2"));
  EXPECT_FALSE(HasPoint("3"));
}

}  // namespace
}  // namespace corvane
