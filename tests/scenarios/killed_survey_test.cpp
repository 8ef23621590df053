#include <unistd.h>

#include <chrono>
#include <random>

#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box_dialog.h"
#include "killed_process.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr int kKills = 200;
/// The job is compacted after every so many shots, as the program does when much of it is dead.
constexpr int kShotsBetweenCompactions = 10;
constexpr int kMostShotsBeforeKill = 30;
constexpr auto kLongestDelay = std::chrono::microseconds(5'000);
constexpr int kMostShots = 100'000;

/// Where the n-th sideshot lands: round the station, a little further out each time.
CLocation MarkOf(int number) {
  const double direction = number * 0.7;
  const double distance = 10 + number;
  return {5000 + distance * std::cos(direction), 2000 + distance * std::sin(direction), 100 + number * 0.01};
}

/// Stores sideshots through the job's document, as the routines do, compacting now and then, and tells the pipe the
/// number of each one that the document reported as stored. Runs in a process of its own until it is killed.
[[noreturn]] void ShootUntilKilled(StationJob& job, int reports) {
  for (int number = 1; number <= kMostShots; ++number) {
    auto shot = job.Aim(QString::number(number), MarkOf(number));
    if (!JobPointStore(job).StorePoint(shot)) _exit(1);
    if (write(reports, &number, sizeof number) != sizeof number) _exit(1);
    if (number % kShotsBetweenCompactions == 0 && !JobLifeCycle(job).CompactJob()) _exit(1);
  }
  _exit(0);
}

/// Opens the job again after a kill. A kill in the middle of a write leaves a record cut off at the end of the job,
/// which the program tells of as the change that it lost: that is the one message the opening may show.
void ReopenAfterKill(StationJob& job) {
  constexpr TextId kUnfinishedChange{9463};
  const QString lost = framework::LoadResourceString(kUnfinishedChange).section("%s", 0, 0);
  framework::CDialogCEShared::SetModalDriver([&](framework::CDialogCEShared& dialog) {
    const auto* box = dynamic_cast<framework::CMessageBoxCE*>(&dialog);
    if (!box || !box->GetText().startsWith(lost))
      ADD_FAILURE() << "Nothing expected " << dialog.GetWindowText().toStdString();
    dialog.EndDialog(DialogResult::Ok);
  });
  job.Reopen();
  ::test::RefuseUnexpectedDialogs();
}

// A surveyor's computer can lose its power in the middle of any shot. Each time the job opens again, without a word of
// damage, every shot that was reported as stored is there, at the place it was measured to.
TEST(KilledSurvey, KeepsEveryShotThatWasReportedAsStored) {
  std::mt19937 random(27);
  std::uniform_int_distribution<int> shotsBeforeKill(0, kMostShotsBeforeKill);
  std::uniform_int_distribution<std::int64_t> moment(0, kLongestDelay.count());
  int compactedRuns = 0;

  StationJob job;
  for (int run = 0; run < kKills; ++run) {
    job.StartJob(QString("Killed %1").arg(run));
    job.AddPoint("ST", {5000, 2000, 100});
    job.Occupy("ST");
    const test::KilledRun killed =
        test::RunUntilKilled([&](int reports) { ShootUntilKilled(job, reports); }, shotsBeforeKill(random),
                             std::chrono::microseconds(moment(random)));
    const int lastReported = killed.lastReported;
    ASSERT_TRUE(killed.killed) << "The surveyor's process failed by itself, after shot " << lastReported;
    if (lastReported >= kShotsBetweenCompactions) ++compactedRuns;

    ReopenAfterKill(job);
    for (int number = 1; number <= lastReported; ++number) {
      const CPointRecord* point = job.GetPointDatabase().FindPointByName(QString::number(number));
      ASSERT_TRUE(point) << "Killed after shot " << lastReported << ", the job lost shot " << number;
      ASSERT_THAT(point->GetGridLocation(), IsAt(MarkOf(number), 0.001)) << "shot " << number;
    }
  }
  EXPECT_GT(compactedRuns, kKills / 3);
}

}  // namespace
}  // namespace corvane
