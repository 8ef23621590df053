/*
 * Feeds GNSS base records into the shared station manager along two paths: a recalculation replays
 * the live records from its start position, and a newly stored base goes in singly. The flag
 * passed to the manager tells the two apart.
 */
#include "corvane/gnss/receivers/job_reference_stations.h"

#include <memory>

#include "corvane/document/companion_records.h"
#include "corvane/document/job_document.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {

void JobReferenceStations::Register() {
  RegisterJobCompanion("reference stations",
                       [](CCorvaneDoc& job) { return std::make_unique<JobReferenceStations>(job); });
}

void JobReferenceStations::RecordsRecalculated(const RecordPosition& start, bool isWholeJob) {
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  // A partial recalculation clears nothing, so stations from records before the start stay listed.
  if (isWholeJob) stations.Clear();
  ForEachLiveRecordFrom<CSurveyFileRecordGpsBase>(
      m_job.GetRecordIndex(), start,
      [&](const CSurveyFileRecordGpsBase& base) { stations.UpdateFromBaseRecord(base, false); });
  if (isWholeJob) stations.LoadStoredStations();
}

void JobReferenceStations::GnssBaseStored(const CSurveyFileRecordGpsBase& base) {
  GetGnssRefStationManager().UpdateFromBaseRecord(base, true);
}

}  // namespace corvane
