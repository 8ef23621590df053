/*
 * Guards a spatial index of points with a mutex and decides whether a change goes in at once or
 * waits for a rebuild. Build has to run first, since UpdatePoint adds nothing before it. Under a
 * hold UpdatePoint only marks the index as behind, and the end of the last hold or a call to
 * BringUpToDate builds it again.
 */
#include "corvane/jobdata/spatial/mapping_database.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/spatial/spatial_polyline_list.h"

namespace corvane {

void CMappingDatabase::Build() {
  const auto lock = Lock();
  m_points.Build(m_document.GetRecordDatabase());
  m_isBuilt = true;
  m_isBehind = false;
}

void CMappingDatabase::BringUpToDate() {
  if (!m_isBuilt || m_isBehind) Build();
}

void CMappingDatabase::Clear() {
  const auto lock = Lock();
  // The built flag stays as it was, so points reported later still go into the emptied index.
  m_points.Clear();
}

bool CMappingDatabase::UpdatePoint(CRecord& record) {
  CPointRecord* point = AsPoint(&record);
  if (!point) return true;
  if (m_holds > 0) {
    // An index that was never built cannot fall behind, so the end of the hold does not build it.
    m_isBehind = m_isBuilt;
    return m_isBuilt && point->GetGridLocation().HasPosition();
  }
  const auto lock = Lock();
  return m_isBuilt && m_points.AddPoint(*point);
}

void CMappingDatabase::RemovePoint(const CRecord& record) {
  const CPointRecord* point = AsPoint(&record);
  if (!point) return;
  const auto lock = Lock();
  m_points.RemovePoint(*point);
}

std::vector<CPointRecord*> CMappingDatabase::QueryPoints(const CLocation& topLeft, const CLocation& bottomRight) const {
  const auto lock = Lock();
  return m_points.QueryRect(topLeft, bottomRight);
}

void CMappingDatabase::QueryPoints(const CLocation& topLeft, const CLocation& bottomRight,
                                   std::vector<CPointRecord*>& found) const {
  const auto lock = Lock();
  m_points.QueryRect(topLeft, bottomRight, found);
}

std::vector<const CSegment*> CMappingDatabase::QuerySegments(const CLocation& topLeft,
                                                             const CLocation& bottomRight) const {
  return CSpatialPolylineList(m_document.GetRecordDatabase()).QueryRect(topLeft, bottomRight);
}

}  // namespace corvane
