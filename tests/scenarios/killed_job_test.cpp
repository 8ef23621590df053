#include <unistd.h>

#include <chrono>
#include <deque>
#include <random>
#include <set>

#include <QDir>

#include "corvane/document/job_file_copy.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "killed_process.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using jobfile::CSurveyFile;
using jobfile::CSurveyFileRecordNote;

constexpr int kKills = 200;
/// The job is compacted after every so many records, as the program does when much of it is dead.
constexpr int kRecordsBetweenCompactions = 15;
/// The writer is killed once it has reported up to so many records, at a moment of the next few milliseconds: counting
/// records rather than time makes most kills come after the first compaction on a machine of any speed.
constexpr int kMostRecordsBeforeKill = 60;
constexpr auto kLongestDelay = std::chrono::microseconds(3'000);
constexpr int kMostRecords = 1'000'000;
/// Records of some 6 KB span a page of the disk cache, so that a kill can stop the system in the middle of writing one,
/// and leave it cut off at the end of the job.
constexpr qsizetype kNotePadding = 3'000;

/// Stores records one after another, compacting now and then, and tells the pipe the number of each one that the job
/// reported as stored. Runs in a process of its own until it is killed.
[[noreturn]] void StoreUntilKilled(const QString& path, int reports) {
  CSurveyFile file;
  if (!file.Open(path, jobfile::JobFileMode::ReadWrite)) _exit(1);
  std::deque<CSurveyFileRecordNote> stored;
  for (int number = 1; number <= kMostRecords; ++number) {
    CSurveyFileRecordNote& note = stored.emplace_back(jobfile::NoteType::User, jobfile::CDbId(),
                                                      QString::number(number) + QString(kNotePadding, u' '));
    if (!file.WriteRecord(note) || write(reports, &number, sizeof number) != sizeof number) _exit(1);
    if (number % kRecordsBetweenCompactions != 0) continue;

    JobFileCopy copy(path);
    if (!copy.Create()) _exit(1);
    for (CSurveyFileRecordNote& kept : stored) {
      if (!copy.WriteRecordWithHistory(kept)) _exit(1);
    }
    if (!copy.Commit() || !file.Close() || !file.Open(path, jobfile::JobFileMode::ReadWrite)) _exit(1);
    copy.AdoptPositions();
  }
  _exit(0);
}

/// The numbers of the records that a new run of the program finds in the job, which opens without a word of damage.
std::set<int> NumbersInJob(const QString& path) {
  jobfile::CDbId::ResetHighestNumber();
  CSurveyFile file;
  jobfile::SurveyFileDatabase index;
  EXPECT_TRUE(file.Open(path, jobfile::JobFileMode::ReadWrite));
  EXPECT_EQ(jobfile::SurveyFileReader(file, index).Load(), jobfile::LoadResult::Complete);
  std::set<int> numbers;
  for (const auto* note : index.FindAll<CSurveyFileRecordNote>()) numbers.insert(note->m_text.trimmed().toInt());
  return numbers;
}

TEST(KilledJob, KeepsEveryRecordThatWasReportedAsStored) {
  const QString path = QDir(platform::HomeFolder()).filePath("Killed.survey");
  std::mt19937 random(33);
  std::uniform_int_distribution<int> recordsBeforeKill(0, kMostRecordsBeforeKill);
  std::uniform_int_distribution<std::int64_t> moment(0, kLongestDelay.count());
  int compactedRuns = 0;

  for (int run = 0; run < kKills; ++run) {
    CSurveyFile created;
    ASSERT_TRUE(created.Create(path) && created.Close());
    const test::KilledRun killed =
        test::RunUntilKilled([&](int reports) { StoreUntilKilled(path, reports); }, recordsBeforeKill(random),
                             std::chrono::microseconds(moment(random)));
    const int lastReported = killed.lastReported;
    ASSERT_TRUE(killed.killed) << "The writer failed by itself, after record " << lastReported;
    if (lastReported >= kRecordsBetweenCompactions) ++compactedRuns;

    const std::set<int> found = NumbersInJob(path);
    for (int number = 1; number <= lastReported; ++number)
      ASSERT_TRUE(found.contains(number)) << "Killed after record " << lastReported << ", the job lost " << number;
  }
  // Most kills came after the first compaction, so some struck during one.
  EXPECT_GT(compactedRuns, kKills / 2);
}

}  // namespace
}  // namespace corvane
