#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "platform/files/home.h"

namespace {

using jobfile::CSurveyFile;
using jobfile::LoadResult;

struct Loaded {
  LoadResult result;
  std::size_t records;
  std::int64_t size;
};

/// Loads the job as the next run of the program would.
Loaded Load(CSurveyFile& job, const QString& path, jobfile::SurveyFileDatabase& index) {
  jobfile::CDbId::ResetHighestNumber();
  if (!job.Open(path, jobfile::JobFileMode::ReadWrite)) std::abort();
  const LoadResult result = jobfile::SurveyFileReader(job, index).Load();
  return {result, index.GetCount(), job.GetSize()};
}

Loaded Load(CSurveyFile& job, const QString& path) {
  jobfile::SurveyFileDatabase index;
  return Load(job, path, index);
}

/// What was read is written back the same: every record that the load kept, written into a new job as a compaction
/// writes it, reads from there as the same bytes.
void CheckRoundTrip(const jobfile::SurveyFileDatabase& index) {
  const QString path = platform::HomePath("written back.survey");
  CSurveyFile copy;
  if (!copy.Create(path) || !copy.SetDelayedWrite(true)) std::abort();
  std::vector<QByteArray> written;
  for (const jobfile::CSurveyFileRecord& record : index) {
    const std::unique_ptr<jobfile::CSurveyFileRecord> clone = record.Clone();
    clone->SetFilePosition(0);
    if (!copy.WriteRecord(*clone)) std::abort();
    written.push_back(jobfile::EncodeRecord(*clone));
  }
  if (!copy.Close()) std::abort();

  jobfile::SurveyFileDatabase reread;
  if (Load(copy, path, reread).result != LoadResult::Complete || reread.GetCount() != written.size()) std::abort();
  std::size_t next = 0;
  for (const jobfile::CSurveyFileRecord& record : reread) {
    if (jobfile::EncodeRecord(record) != written[next++]) std::abort();
  }
  if (!copy.Close()) std::abort();
}

/// The header of a new job, which the fuzzer need not find.
QByteArray NewJobHeader(const QString& path) {
  CSurveyFile job;
  if (!job.Create(path) || !job.Close()) std::abort();
  return platform::ReadWholeFile(path).value_or(QByteArray());
}

}  // namespace

// Records of any kind, whole, damaged or cut off at the end, load without harm, and what loads is written back the
// same. What a load mends stays mended: the next load finds the same, and a record stored after a load that met no
// damage is found with them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = platform::HomePath("fuzzed.survey");
  static const QByteArray header = NewJobHeader(path);
  platform::File input;
  if (!input.Open(path, platform::OpenMode::Create) || !input.Write(header) ||
      !input.Write(QByteArrayView(data, static_cast<qsizetype>(size))) || !input.Close()) {
    std::abort();
  }

  CSurveyFile job;
  jobfile::SurveyFileDatabase index;
  const Loaded first = Load(job, path, index);
  CheckRoundTrip(index);
  bool isStored = false;
  if (first.result == LoadResult::Complete) {
    jobfile::CSurveyFileRecordNote note(jobfile::NoteType::User, jobfile::CDbId(), "stored after the load");
    isStored = job.SetDelayedWrite(true) && job.WriteRecord(note);
    if (!isStored) std::abort();
  }
  const std::int64_t stored = job.GetSize() - first.size;
  if (!job.Close()) std::abort();

  const Loaded second = Load(job, path);
  if (second.result != first.result || second.records != first.records + (isStored ? 1 : 0) ||
      second.size != first.size + stored) {
    std::abort();
  }
  return 0;
}
