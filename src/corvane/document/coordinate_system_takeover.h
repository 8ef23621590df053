#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace framework {
class CJobFile;
}

namespace jobfile {
struct CSurveyFileRecordProjection;
}

namespace corvane {

class CCorvaneDoc;
class CMorwickProjectionRecord;

/// The coordinate system of a file that is brought into the job, or linked as its reference file: offered to a job
/// that has none, and warned of where the job's own differs. What the job takes over is stored with a note of where
/// it came from; one that cannot be used is noted as such. `textChoice` and `reference` choose how the other file is
/// named: as the new job's control file, as the job's reference file, or as an imported job.
class CoordinateSystemTakeover {
 public:
  explicit CoordinateSystemTakeover(CCorvaneDoc& job) : m_job(job) {}

  /// The coordinate system of a job file's projection record, which `path` names. With `ask` the surveyor is asked
  /// before the job takes it over. False when there is no record, or the surveyor stops at the warning.
  [[nodiscard]] bool FromJobFile(const QString& path, const CSurveyFileRecordProjection* record, bool textChoice,
                                 bool ask, bool reference);
  /// The same for the coordinate-system block of a legacy job.
  [[nodiscard]] bool FromLegacyJob(const CJobFile& file, bool textChoice, bool ask, bool reference);
  /// Only warns when the legacy job has a coordinate system that differs from the job's; false when the surveyor stops.
  [[nodiscard]] bool ConfirmLegacyJob(const CJobFile& file);

 private:
  /// Stores the system taken over, or what came of it, and says so when the job could not keep it.
  void Store(const CMorwickProjectionRecord& taken, const QString& note);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
