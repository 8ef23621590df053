#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {

void CCorvaneDoc::OnPolylineChanged(const CPolyRecord& polyline) {
  QueuePolylineCopy(polyline);
  SetModifiedFlag();
}

bool CCorvaneDoc::QueuePolylineCopy(const CPolyRecord& polyline) {
  const CDbId id = polyline.GetRecordDbId();
  if (id.IsNone() || polyline.IsTemporaryRecord() || m_PendingPolylines.contains(id)) return false;
  m_PendingPolylines.emplace(id, std::make_unique<CPolyRecord>(polyline));
  return true;
}

void CCorvaneDoc::FlushPendingPolylines(bool recomputeStations) {
  if (!m_PendingPolylines.empty()) {
    const CWaitCursor wait;
    const CSurveyFileDelayWriteHelper writes(*this);
    // A line stays queued while it is worked on, so that restationing it does not queue it again.
    std::erase_if(m_PendingPolylines, [&](const auto& pending) {
      CPolyRecord& polyline = *pending.second;
      TellCompanions([&](JobCompanion& companion) { companion.PolylineChanged(polyline.GetRecordDbId()); });
      if (recomputeStations) polyline.RecomputeStations();
      // One that is no longer in the job is dropped; one that failed stays queued, to be written at the next flush.
      return !GetRecordDatabase().FindPolylineById(polyline.GetRecordDbId()) || SavePolylineToFile(m_JobFile, polyline);
    });
  }
  SetModifiedFlag(!m_PendingPolylines.empty());
}

}  // namespace corvane
