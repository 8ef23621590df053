#pragma once

// The list of reference stations follows the GNSS bases of the open job through its companion of the job.

#include "corvane/document/job_companion.h"

namespace corvane {

/// Hands the job's GNSS base records to the list of reference stations. A whole job replaces the job's reference
/// stations, and the surveyor's stored ones follow them.
class JobReferenceStations final : public JobCompanion {
 public:
  explicit JobReferenceStations(CCorvaneDoc& job) : m_job(job) {}

  /// Makes every document keep the list of reference stations up to date.
  static void Register();

  void RecordsRecalculated(const RecordPosition& start, bool isWholeJob) override;
  void GnssBaseStored(const CSurveyFileRecordGpsBase& base) override;

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
