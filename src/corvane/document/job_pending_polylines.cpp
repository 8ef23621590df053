#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {

bool JobPolylines::QueuePolylineCopy(const CPolyRecord& polyline) {
  const CDbId id = polyline.GetRecordDbId();
  if (id.IsNone() || polyline.IsTemporaryRecord() || m_pending.contains(id)) return false;
  m_pending.emplace(id, std::make_unique<CPolyRecord>(polyline));
  return true;
}

void JobPolylines::FlushPendingPolylines(bool recomputeStations) {
  if (!m_pending.empty()) {
    const CWaitCursor wait;
    const CSurveyFileDelayWriteHelper writes(m_job);
    // A line stays queued while it is worked on, so that restationing it does not queue it again.
    std::erase_if(m_pending, [&](const auto& pending) {
      CPolyRecord& polyline = *pending.second;
      m_job.TellCompanions([&](JobCompanion& companion) { companion.PolylineChanged(polyline.GetRecordDbId()); });
      if (recomputeStations) polyline.RecomputeStations();
      // One that is no longer in the job is dropped; one that failed stays queued, to be written at the next flush.
      return !m_job.GetRecordDatabase().FindPolylineById(polyline.GetRecordDbId()) ||
             SavePolylineToFile(m_job.GetJobFile(), polyline);
    });
  }
}

void JobPolylines::JobClosing() {
  m_pending.clear();
}

// A line of the job changed in memory: its copy waits to be written.
void CCorvaneDoc::OnPolylineChanged(const CPolyRecord& polyline) {
  m_polylines->QueuePolylineCopy(polyline);
}

}  // namespace corvane
