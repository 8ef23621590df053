/*
 * Writes the open job into a fresh copy of its file and carries on in that copy, at another path
 * or in place of the job's own file. Saving and compacting differ only in path and header time and
 * share one routine, which creates the copy, fills it with index records, then polylines, then the
 * companions' data, and commits it. Until the copy is in place, polylines keep their positions in
 * the old file, so a cancel or a failed write leaves the job usable.
 */
#include <tuple>

#include <QDateTime>
#include <QFileInfo>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_progress.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/files/path_names.h"

namespace corvane {

bool JobLifeCycle::SaveAs(const QString& path) {
  // This test comes before the one for a file in use, since the program's own lock on the open job
  // could make its path look taken.
  if (QFileInfo(ResolvePath(path)) == QFileInfo(m_job.GetJobFilePath())) return CompactJob();
  if (IsJobFileInUse(path)) return false;
  // What an earlier save there left when it was stopped, which no job of that folder may ever open to remove.
  RemoveLeftoverCopies(GetFolderFromPath(ResolveOutputPath(path)));
  if (!CopyJobToFile(path, QDateTime::currentSecsSinceEpoch())) return false;
  m_job.GetScreens().OnJobChanged();
  return true;
}

bool JobLifeCycle::CompactJob() {
  // The header time is passed on because it is shown as the job's creation time, which compacting
  // must not change.
  return CopyJobToFile(m_job.GetJobFilePath(), m_job.GetJobFile().GetHeaderTime());
}

void JobLifeCycle::CompactAndRecalculate() {
  // A job that could not be compacted is merely larger than it need be.
  std::ignore = CompactJob();
  m_job.Recalculate();
}

bool JobLifeCycle::CopyJobToFile(const QString& path, TimeStamp headerTime) {
  if (!m_job.GetJobFile().IsOpen()) return false;
  JobFileCopy copy(path);
  if (!copy.Create() || !copy.GetFile().SetHeaderTime(headerTime)) return false;

  JobProgress& progress = m_job.Progress();
  progress.Done() = {};
  int companionRecords = 0;
  m_job.TellCompanions([&](const JobCompanion& companion) { companionRecords += companion.CountRecordsToCopy(); });
  // With 100 index records, 10 polylines and 5 companion records the total is 115; polylines that
  // the writing passes over are counted too.
  progress.Total() = {static_cast<int>(m_job.GetRecordIndex().GetCount()) +
                      m_job.GetRecordDatabase().GetRecordCount(RecordKind::Polyline) + companionRecords};
  progress.Begin(GetFileNameFromPath(path), ProgressMode::Open, true);
  const bool isComplete = WriteJobInto(copy);
  progress.End();

  const bool isCommitted = isComplete && copy.CommitTo(m_job.GetJobFile());
  // Asked apart from the commit's result: a commit can fail after the copy has replaced the file,
  // and the positions must then still be adopted, though false is returned.
  if (!copy.IsInPlace()) return false;
  copy.AdoptPositions();
  m_job.m_RecordIndex.SetDeadBytes(0);
  m_job.m_isCompactionDue = false;
  return isCommitted;
}

bool JobLifeCycle::WriteJobInto(JobFileCopy& copy) {
  JobProgress& progress = m_job.Progress();
  for (CSurveyFileRecord& record : m_job.m_RecordIndex) {
    if (!progress.Step() || !copy.WriteRecordWithHistory(record)) return false;
    ++progress.Done().records;
  }
  for (CRecord* record : m_job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto& line = static_cast<const CPolyRecord&>(*record);
    // A road's centre line belongs to its road's record.
    if (line.IsTemporaryRecord() || line.GetOwnerKind() == PolyOwnerKind::Road) continue;
    if (!progress.Step()) return false;
    const std::optional<FilePosition> written = m_job.Polylines().WriteLineRecord(copy.GetFile(), line);
    if (!written) return false;
    // The position is captured by value, as `written` is gone when this runs; the line is held by
    // reference and must live until then.
    copy.OnAdoption([&line, position = *written] { const_cast<CPolyRecord&>(line).SetFilePosition(position); });
    ++progress.Done().polylines;
  }
  const auto step = [&progress] { return progress.Step(); };
  return std::ranges::all_of(m_job.Companions(),
                             [&](JobCompanion* companion) { return companion->WriteIntoCopy(copy, step); });
}

}  // namespace corvane
