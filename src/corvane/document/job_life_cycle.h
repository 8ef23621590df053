#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/survey_file.h"

namespace jobfile {
struct RecordCounts;
}

namespace corvane {

class CCorvaneDoc;
class JobFileCopy;
struct NewJobOptions;

struct JobFileStats {
  std::int64_t size = 0;
  std::int64_t deadBytes = 0;  ///< What a compaction would free.
  TimeStamp created = 0;
};

/// How the job's file is created, opened, saved, compacted and closed, and how the rest of the program is brought in
/// line with a job just created or opened. Made with the job for the calls at hand; what it opens and closes is the
/// job's. Each of the first group reports its own failure.
class JobLifeCycle {
 public:
  explicit JobLifeCycle(CCorvaneDoc& job) : m_job(job) {}

  // Creating and opening jobs (job_life_cycle.cpp).

  /// Runs the new-job wizard and creates the job. Cancelling leaves the open job as it is; without one, the surveyor is
  /// offered the choice of another.
  [[nodiscard]] bool NewJob();
  [[nodiscard]] bool RunNewJobWizard();
  /// Follow it with `SetUpJob`. A failure leaves the document without a job.
  [[nodiscard]] bool CreateNewJob(const NewJobOptions& options);
  /// A failure leaves the document without a job, and has the surveyor offered the choice of another.
  [[nodiscard]] bool OpenOrOfferAnother(const QString& path);
  [[nodiscard]] bool OpenJob(const QString& path);
  /// Closes the open job. A file at the target is replaced only by a finished conversion.
  [[nodiscard]] bool ConvertLegacyJobFile(const QString& legacyPath, const QString& targetPath);
  /// Brings all that the program keeps about the current job in line with a job just created or opened.
  void SetUpJob();

  // The job file (job_life_cycle_file.cpp).

  [[nodiscard]] bool CreateJobFile(const QString& path);
  /// Loads and recalculates, upgrading, repairing and compacting the file as needed.
  [[nodiscard]] bool OpenJobFile(const QString& path);
  bool CloseJobFile();
  /// For diagnosis: writes the records in memory and those in the file as two XML files beside the job.
  [[nodiscard]] bool DumpJob();

  // Saving and compacting (job_life_cycle_compaction.cpp). After a failure or a cancel every file is as it was.

  /// Carries on with the job in a compacted copy at the path.
  [[nodiscard]] bool SaveAs(const QString& path);
  /// Rewrites the job file without its dead space.
  [[nodiscard]] bool CompactJob();
  void CompactAndRecalculate();

 private:
  [[nodiscard]] bool LoadJobRecords();
  void ReserveFor(const RecordCounts& counts);
  void RestoreCurrentSetup();
  [[nodiscard]] bool CopyJobToFile(const QString& path, TimeStamp headerTime);
  [[nodiscard]] bool WriteJobInto(JobFileCopy& copy);

  CCorvaneDoc& m_job;
  /// Whether the opening told the surveyor that the job was damaged or a change cut short.
  bool m_toldOfDamage = false;
};

/// The size of the job's file, what a compaction would free and when the file was created.
[[nodiscard]] JobFileStats GetJobFileStats(CCorvaneDoc& job);

}  // namespace corvane
