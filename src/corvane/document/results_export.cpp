/*
 * Writes the result lines to a file and touches the job only once that has succeeded.
 */
#include "corvane/document/results_export.h"

#include "corvane/document/job_document.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"

namespace corvane {

bool ExportResults(CCorvaneDoc& job, const QString& path, ExportMode mode, const QString& caption,
                   const std::vector<QStringList>& lines) {
  if (!WriteResultsFile(path, mode, caption, lines)) return false;
  if (!job.GetJobFile().IsOpen()) return true;
  const QString name = GetFileNameFromPath(path);
  // Purging comes first, since it goes by name and would take the new record along with the old.
  if (mode == ExportMode::Replace) job.PurgeExternalFileRecords(name);
  job.AddExternalFileRecord(name, ExternalFileType::Results);
  return true;
}

}  // namespace corvane
