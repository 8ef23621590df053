#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordExternalFile;
}

namespace corvane {

class CCorvaneDoc;

/// The job's reference file: another job, legacy job, DC or exchange-XML file whose points the job shows, but does not
/// store, through the coordinate system of its own. An external-file record of the job names it, and marks it in use
/// while its points are loaded, so that opening the job again loads them again.
class JobReferenceFile {
 public:
  explicit JobReferenceFile(CCorvaneDoc& job) : m_job(job) {}

  /// The last live link record, if there are several; null when there is none.
  [[nodiscard]] CSurveyFileRecordExternalFile* GetReferenceLinkRecord() const;
  /// Shows the points of the file. A name without a folder is looked for beside the job. With `checkSystem` the
  /// file's coordinate system is offered to a job without one. False, without a word, for a kind of file that cannot
  /// be linked.
  [[nodiscard]] bool LinkReferenceFile(const QString& path, bool quiet, bool checkSystem);
  /// Links the file again by its name alone, beside the job; a record that named a folder is replaced.
  [[nodiscard]] bool RelinkReferenceFile();
  /// Whether the points were loaded: false also when they are loaded already. Points loaded into a job file that
  /// cannot take the mark are loaded all the same, until the job is opened again.
  [[nodiscard]] bool ReloadReferenceFile();
  void UnloadReferencePoints();
  /// Unloads the points and forgets the link; false when a link record could not be removed from the job.
  [[nodiscard]] bool UnlinkReferenceFile();

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
