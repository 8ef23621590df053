/*
 * Writes the whole job into a fresh file, either over the job's own file to shed its dead bytes or
 * to another path. CopyJobToFile creates the copy, WriteJobInto fills it, and the commit puts it
 * in place. Until then the records in memory keep their positions in the old file, and the new
 * ones wait in the copy for AdoptPositions.
 */
#include <tuple>

#include <QDateTime>
#include <QFileInfo>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/files/path_names.h"

namespace corvane {

bool CCorvaneDoc::OnSaveDocument(const QString& path) {
  // QFileInfo compares the files and not the spelling of the paths. Compacting keeps the header
  // time, while a copy to another path gets the current one.
  if (QFileInfo(ResolvePath(path)) == QFileInfo(GetJobFilePath())) return CompactJob();
  if (IsJobFileInUse(path) || !CopyJobToFile(path, QDateTime::currentSecsSinceEpoch())) return false;
  GetScreens().OnJobChanged();
  return true;
}

bool CCorvaneDoc::CompactJob() {
  return CopyJobToFile(GetJobFilePath(), m_JobFile.GetHeaderTime());
}

void CCorvaneDoc::CompactAndRecalculate() {
  // A job that could not be compacted is merely larger than it need be.
  std::ignore = CompactJob();
  Recalculate();
}

bool CCorvaneDoc::CopyJobToFile(const QString& path, TimeStamp headerTime) {
  if (!m_JobFile.IsOpen()) return false;
  JobFileCopy copy(path);
  if (!copy.Create() || !copy.GetFile().SetHeaderTime(headerTime)) return false;

  m_progressDone = {};
  int companionRecords = 0;
  TellCompanions([&](const JobCompanion& companion) { companionRecords += companion.CountRecordsToCopy(); });
  // One total covers all three sources: 400 indexed records, 30 polylines and 5 companion records
  // make 435.
  m_progressTotal = {static_cast<int>(m_RecordIndex.GetCount()) +
                     GetRecordDatabase().GetRecordCount(RecordKind::Polyline) + companionRecords};
  BeginProgress(GetFileNameFromPath(path), ProgressMode::Open, true);
  const bool isComplete = WriteJobInto(copy);
  EndProgress();

  const bool isCommitted = isComplete && copy.CommitTo(m_JobFile);
  // Asked apart from the commit's result: once the copy is in place the positions must follow it,
  // even if the commit reported a failure.
  if (!copy.IsInPlace()) return false;
  copy.AdoptPositions();
  m_RecordIndex.SetDeadBytes(0);
  m_isCompactionDue = false;
  return isCommitted;
}

bool CCorvaneDoc::WriteJobInto(JobFileCopy& copy) {
  for (CSurveyFileRecord& record : m_RecordIndex) {
    // A false from StepProgress ends the copy like a failed write does, and nothing is committed.
    if (!StepProgress() || !copy.WriteRecordWithHistory(record)) return false;
    ++m_progressDone.records;
  }
  for (CRecord* record : GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto& line = static_cast<const CPolyRecord&>(*record);
    // A road's centre line belongs to its road's record.
    if (line.IsTemporaryRecord() || line.GetOwnerKind() == PolyOwnerKind::Road) continue;
    if (!StepProgress()) return false;
    const std::optional<FilePosition> written = WriteLineRecord(copy.GetFile(), line);
    if (!written) return false;
    // The position is captured by value and set on adoption, because a copy that is given up must
    // leave the line pointing into the old file.
    copy.OnAdoption([&line, position = *written] { const_cast<CPolyRecord&>(line).SetFilePosition(position); });
    ++m_progressDone.polylines;
  }
  const auto step = [this] { return StepProgress(); };
  return std::ranges::all_of(Companions(),
                             [&](JobCompanion* companion) { return companion->WriteIntoCopy(copy, step); });
}

}  // namespace corvane
