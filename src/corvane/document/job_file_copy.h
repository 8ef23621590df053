#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/survey_file.h"

namespace corvane {

/// A new job file that grows beside its target and takes the target's place in one step, so that the target is at all
/// times either as it was or complete. A copy that was not committed is deleted with this object.
class JobFileCopy {
 public:
  explicit JobFileCopy(const QString& targetPath);
  JobFileCopy(const JobFileCopy&) = delete;
  JobFileCopy& operator=(const JobFileCopy&) = delete;
  ~JobFileCopy();

  [[nodiscard]] bool Create();
  [[nodiscard]] CSurveyFile& GetFile() { return m_file; }

  /// Appends the record's earlier versions, oldest first, and then the record. None of them learns of it yet.
  [[nodiscard]] bool WriteRecordWithHistory(CSurveyFileRecord& record);
  /// Notes how something else that was written is to be told its new place.
  void OnAdoption(std::function<void()> adopt) { m_adoptions.push_back(std::move(adopt)); }

  /// False when the copy may not have reached the disk under the target's name.
  [[nodiscard]] bool Commit();
  /// Commits as Commit() does, and hands the copy, still open and locked, to `job`, which carries on in it. The file
  /// that `job` had open keeps its lock until the copy has its name, so that no other program can take the job up.
  [[nodiscard]] bool CommitTo(CSurveyFile& job);
  /// Whether the target is the copy now. That can be so even after a failed commit.
  [[nodiscard]] bool IsInPlace() const { return m_isInPlace; }
  /// Tells all that was written where it lies in the copy; for a job that carries on in it.
  void AdoptPositions();

 private:
  struct Placement {
    CSurveyFileRecord* record;
    FilePosition position;
    std::int64_t size;
    TimeStamp time;
  };

  QString m_targetPath;
  QString m_temporaryPath;
  CSurveyFile m_file;
  std::vector<Placement> m_placements;
  std::vector<std::function<void()>> m_adoptions;
  bool m_isInPlace = false;
};

/// Whether the file is a job that this or another program has open, and so must not be replaced.
[[nodiscard]] bool IsJobFileInUse(const QString& path);

/// Removes from the folder the copies that a compaction or a new job left behind when the program was stopped: job
/// files of the temporary names that no job, of this program or another, has open, and the files that a stopped
/// restore was writing.
void RemoveLeftoverCopies(const QString& folder);

}  // namespace corvane
