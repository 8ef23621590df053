/*
 * Measures the job file in two ways: a durable record write beside a bare write and sync, and the
 * opening, scanning and loading of a whole file at two sizes. Both work in a temporary folder
 * below the current directory. Failures gather in one flag, `ok`, which is turned into an error of
 * the benchmark after its loop.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "targets.h"

namespace jobfile {
namespace {

using Seconds = std::chrono::duration<double>;

// Must equal the number of writes in `WriteShotPoint`: 50,000 records make 12,500 points, and
// `LoadJob` fails unless the scan counts exactly 50,000.
constexpr int kRecordsPerPoint = 4;

// Not in the system's temporary folder, which may lie in memory, where a sync costs nothing.
QTemporaryDir FolderOnDisk() {
  return QTemporaryDir(QDir::current().filePath("job-file-XXXXXX"));
}

Seconds Timed(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::steady_clock::now() - start;
}

/// Storing one shot durably, against a bare write and sync of as many bytes, held to a ratio of `kTargetRatio`.
void AppendVsSync(benchmark::State& state) {
  constexpr double kTargetRatio = 2.0;
  const QTemporaryDir folder = FolderOnDisk();
  CSurveyFile job;
  const int bare = ::open(QFile::encodeName(folder.filePath("bare")).constData(), O_WRONLY | O_CREAT, 0600);
  bool ok = bare >= 0 && job.Create(folder.filePath("job.survey"));
  // Encoded once, outside the timing, so the bare side pays for the write and sync alone.
  const QByteArray bytes = EncodeRecord(CSurveyFileRecordConventionalObservation());

  Seconds storing{};
  Seconds syncing{};
  for (auto iteration : state) {
    CSurveyFileRecordConventionalObservation shot;
    // The write stands before `&& ok`, so it still runs after an earlier failure, and that failure
    // is not forgotten.
    storing += Timed([&] { ok = job.WriteRecord(shot) && ok; });
    syncing +=
        Timed([&] { ok = ::write(bare, bytes.data(), bytes.size()) == bytes.size() && ::fdatasync(bare) == 0 && ok; });
  }
  ::close(bare);
  if (!ok) state.SkipWithError("A write failed");
  HoldAtMost(state, "ratio", storing / syncing, kTargetRatio);
}
// Judged by real time, because waiting for a sync uses hardly any processor time.
BENCHMARK(AppendVsSync)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

bool WriteShotPoint(CSurveyFile& job, int number) {
  CSurveyFileRecordPointReduction reduction;
  CSurveyFileRecordPointMetaData point;
  point.m_pointName = QString::number(number);
  point.m_pointDescription = "Edge of pavement";
  CSurveyFileRecordConventionalObservation shot;
  CSurveyFileRecordNote note(NoteType::User, CDbId(), "Found iron pin, bent");
  return job.WriteRecord(reduction) && job.WriteRecord(point) && job.WriteRecord(shot) && job.WriteRecord(note);
}

/// Opening, pre-scanning and loading a job of so many records. The time should grow in proportion.
void LoadJob(benchmark::State& state) {
  const QTemporaryDir folder = FolderOnDisk();
  const QString path = folder.filePath("job.survey");
  CSurveyFile job;
  bool ok = job.Create(path) && job.SetDelayedWrite(true);
  for (int number = 1; ok && number <= state.range(0) / kRecordsPerPoint; ++number) ok = WriteShotPoint(job, number);

  for (auto iteration : state) {
    SurveyFileDatabase index;
    SurveyFileReader reader(job, index);
    // The job is still open from the writing or the previous pass, so each pass closes it first.
    // After a failure, `ok &&` skips the rest.
    ok = ok && job.Close() && job.Open(path, JobFileMode::ReadWrite) && reader.PreScan().records == state.range(0) &&
         reader.Load() == LoadResult::Complete;
  }
  if (!ok) state.SkipWithError("The job did not load");
}
BENCHMARK(LoadJob)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jobfile
