#include <QFileInfo>

#include "corvane/frame/command_table.h"
#include "corvane/jobdata/ui/job_info_dialog.h"
#include "corvane/jobdata/ui/jobdata_commands.h"
#include "framework/version.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::Contains;

constexpr ControlId kJobInformation{32853};
constexpr DialogId kJobInfo{2607};
constexpr ControlId kLines{1187};

TEST(JobInfo, TheDeadSpaceIsAShareOfFilesOfAnySize) {
  EXPECT_EQ(DeadSpacePercent(19, 100), 19);
  EXPECT_EQ(DeadSpacePercent(199, 1000), 19);
  EXPECT_EQ(DeadSpacePercent(3'000'000'000, 4'000'000'000), 75);
  EXPECT_EQ(DeadSpacePercent(0, 0), 0);
}

TEST(JobInfo, ShowsTheJobsFileAndWritesItOutOnD) {
  test::Surveyor surveyor;
  JobBuilder job("Quarry");
  for (const char* name : {"1", "2", "3"}) job.AddPoint(name, {1, 2, 3});
  CommandTable commands;
  RegisterJobDataCommands(commands);
  surveyor.Expect(kJobInfo, [&] {
    surveyor.Picture("job_information");
    const auto* list = dynamic_cast<const CResultListControl*>(surveyor.Find(kLines));
    ASSERT_NE(list, nullptr);
    QStringList lines;
    for (int row = 0; row < list->GetItemCount(); ++row)
      lines << list->GetItemText(row, 0) + " = " + list->GetItemText(row, 1);
    EXPECT_THAT(lines, Contains("Job = Quarry"));
    EXPECT_THAT(lines, Contains("Points = 3"));
    EXPECT_THAT(lines, Contains("Freed by a compaction = 0 %"));
    surveyor.TypeText("d");
    const QString path = JobBuilder::PathOf("Quarry");
    EXPECT_EQ(QFileInfo::exists(path.left(path.lastIndexOf('.')) + "_FileDump.xml"), !IsReleaseBuild());
    surveyor.Cancel();
  });
  commands.Run(kJobInformation);
}

}  // namespace
}  // namespace corvane
