#include "corvane/editors/raw_data/level_reading_edit.h"

#include <memory>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"

namespace corvane {

bool CorrectLevelReading(CCorvaneDoc& job, const CSurveyFileRecordLevelingObservation& corrected) {
  // The sight is found before the new version goes in, while the reading is still the one it lists.
  const CSurveyFileRecordLevelingReduced* sight =
      JobLevelRecords(job).FindLevelingReducedForObservation(corrected.GetId());
  auto version = std::make_unique<CSurveyFileRecordLevelingObservation>(corrected);
  version->SetTimeStamp(0);
  version->SetPreviousVersion(nullptr);
  if (!job.StoreRecord(std::move(version))) return false;
  // Readings keyed in by hand always give their sight figures, so a sight that cannot be worked out again is one
  // whose new heights were not stored.
  return !sight || sight->IsDeleted() || JobLevelRecords(job).RecomputeReducedLevel(*sight);
}

}  // namespace corvane
