#include "support/power_cut.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_life_cycle.h"
#include "corvane/document/new_job_options.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "support/program/job_builder.h"

// A power cut keeps only what a sync made durable, where a killed process leaves the system's file cache to finish
// its work. These tests cut the power, in replay, after every change that a job's file operations make, and open
// what each cut could leave on the disk.
namespace corvane {
namespace {

using Outcome = test::PowerCutRecorder::Outcome;

/// Jobs, and the copies that take their places.
const QStringList kJobFiles{"*.survey", "temp*"};

struct ReadJob {
  LoadResult result = LoadResult::Failed;
  QStringList points;  ///< The live points' names, sorted.
};

/// Reads a job as the program opens it, from bytes that a cut left.
ReadJob Read(const QByteArray& contents) {
  const QString path = test::WriteFile("Replayed/Job.survey", contents);
  CDbId::ResetHighestNumber();
  CSurveyFile file;
  SurveyFileDatabase index;
  ReadJob read;
  if (!file.Open(path, JobFileMode::Read)) return read;
  read.result = SurveyFileReader(file, index).Load();
  for (const auto* point : index.FindAll<CSurveyFileRecordPointMetaData>()) {
    if (!point->IsDeleted()) read.points.append(point->m_pointName);
  }
  read.points.sort();
  std::ignore = file.Close();
  return read;
}

QStringList Names(int first, int last) {
  QStringList names;
  for (int name = first; name <= last; ++name) names.append(QString::number(name));
  names.sort();
  return names;
}

class PowerCut : public testing::Test {
 protected:
  static QString Folder() { return QFileInfo(JobBuilder::PathOf("Site")).path(); }
  static QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

  /// Checks every outcome of the run, and that the run gave some to check.
  static void CheckEveryCut(test::PowerCutRecorder& recorder, const std::function<bool(const Outcome&)>& check) {
    recorder.Stop();
    ASSERT_GT(recorder.EventCount(), 2U);
    recorder.ForEachOutcome([&](const Outcome& outcome) {
      SCOPED_TRACE(outcome.description.toStdString());
      return check(outcome);
    });
  }

  void AddPoints(int first, int last) {
    for (int name = first; name <= last; ++name) job.AddPoint(QString::number(name), {1000.0 + name, 2000, 30});
  }

  JobBuilder job{"Site"};
  const QString path = job.GetJobFilePath();
};

TEST_F(PowerCut, EveryPointReportedAsStoredOutlastsIt) {
  AddPoints(1, 2);
  constexpr int kLast = 6;
  test::PowerCutRecorder recorder(Folder(), kJobFiles);
  for (int name = 3; name <= kLast; ++name) {
    AddPoints(name, name);
    recorder.Mark(name);
  }

  CheckEveryCut(recorder, [&](const Outcome& outcome) {
    EXPECT_TRUE(outcome.Has(NameOf(path)));
    const ReadJob read = Read(outcome.files.at(NameOf(path)));
    // A record that a cut left half written is the last, and was never reported: the program repairs it.
    EXPECT_THAT(read.result, testing::AnyOf(LoadResult::Complete, LoadResult::GotPastDamage));
    const int stored = std::max(outcome.reported, 2);
    for (const QString& name : Names(1, stored))
      EXPECT_TRUE(read.points.contains(name)) << "lost point " << name.toStdString();
    for (const QString& name : read.points) EXPECT_LE(name.toInt(), kLast);
    return !HasFailure();
  });
}

// A compaction, a new job over the old one and a save as over an older job each leave the job under its name either
// as it was or as it became, whole, and the second once the program has said that it is done.
TEST_F(PowerCut, ACompactionLeavesTheJobAsItWasOrCompacted) {
  AddPoints(1, 5);
  // Dead space, which the compaction leaves out.
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, QString(500, u'x'))));
  const QByteArray before = test::ReadFile(path);
  test::PowerCutRecorder recorder(Folder(), kJobFiles);
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  recorder.Mark(1);
  const QByteArray after = test::ReadFile(path);
  ASSERT_LT(after.size(), before.size());

  CheckEveryCut(recorder, [&](const Outcome& outcome) {
    const QByteArray& left = outcome.files.at(NameOf(path));
    EXPECT_TRUE(left == after || (outcome.reported == 0 && left == before));
    EXPECT_EQ(Read(left).points, Names(1, 5));
    return !HasFailure();
  });
}

TEST_F(PowerCut, ANewJobOverTheOldOneLeavesOneOfThemWhole) {
  AddPoints(1, 3);
  const QByteArray before = test::ReadFile(path);
  test::PowerCutRecorder recorder(Folder(), kJobFiles);
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob({.jobPath = path}));
  recorder.Mark(1);
  const QByteArray after = test::ReadFile(path);

  CheckEveryCut(recorder, [&](const Outcome& outcome) {
    if (!outcome.Has(NameOf(path))) {
      ADD_FAILURE() << "The old job was lost before the new one took its name";
      return false;
    }
    const QByteArray& left = outcome.files.at(NameOf(path));
    EXPECT_TRUE(left == after || (outcome.reported == 0 && left == before));
    const ReadJob read = Read(left);
    EXPECT_EQ(read.result, LoadResult::Complete);
    EXPECT_EQ(read.points, left == before ? Names(1, 3) : QStringList());
    return !HasFailure();
  });
}

TEST_F(PowerCut, ASaveAsOverAnOlderJobLeavesItOrTheCopyWholeAndTheJobAsItWas) {
  const QString older = JobBuilder::PathOf("Older");
  job.StartJob("Older");
  AddPoints(7, 8);
  job.StartJob("Site");
  AddPoints(1, 4);
  const QByteArray site = test::ReadFile(path);
  const QByteArray olderBefore = test::ReadFile(older);
  test::PowerCutRecorder recorder(Folder(), kJobFiles);
  ASSERT_TRUE(JobLifeCycle(job).SaveAs(older));
  recorder.Mark(1);
  const QByteArray olderAfter = test::ReadFile(older);

  CheckEveryCut(recorder, [&](const Outcome& outcome) {
    EXPECT_EQ(outcome.files.at(NameOf(path)), site);
    const QByteArray& left = outcome.files.at(NameOf(older));
    EXPECT_TRUE(left == olderAfter || (outcome.reported == 0 && left == olderBefore));
    EXPECT_EQ(Read(left).points, left == olderBefore ? Names(7, 8) : Names(1, 4));
    return !HasFailure();
  });
}

}  // namespace
}  // namespace corvane
