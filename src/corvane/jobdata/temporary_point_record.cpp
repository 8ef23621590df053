#include "corvane/jobdata/temporary_point_record.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"

namespace corvane {

CTemporaryPointRecord::CTemporaryPointRecord(const QString& name, QString description, const CLocation& location,
                                             const CLocation& geodeticPosition)
    : m_description(std::move(description)), m_location(location), m_geodeticPosition(geodeticPosition) {
  SetName(name);
}

bool CTemporaryPointRecord::IsPositionGeodetic() const {
  return m_isPositionGeodetic.value_or(true) && m_geodeticPosition.IsValidLatLong();
}

CoordinateKind CTemporaryPointRecord::GetSourceCode() const {
  return IsPositionGeodetic() ? CoordinateKind::Geodetic : CoordinateKind::Grid;
}

bool CTemporaryPointRecord::SetName(const QString& name) {
  if (!IsValidPointName(name) && !IsValidControlPointName(name)) return false;
  CJobFileDoc* document = GetFilingDocument();
  if (!document) {
    m_name = name;
    return true;
  }

  CPointDatabase& points = document->GetPointDatabase();
  const CPointRecord* namesake = points.FindPointByName(name);
  if (namesake && namesake != this) return false;
  points.UnindexPoint(*this);
  m_name = name;
  return points.IndexPoint(*this);
}

void CTemporaryPointRecord::SetLocation(const CLocation& location, bool recomputeStations) {
  const CLocation previous = std::exchange(m_location, location);
  if (CJobFileDoc* document = GetFilingDocument()) document->GetMappingDatabase().UpdatePoint(*this);
  CPolyRecordData::OnPointMoved(*this, previous, recomputeStations);
}

void CTemporaryPointRecord::SetStakeMarks(bool isDesignPoint, bool isStaked) {
  m_isDesignPoint = isDesignPoint;
  m_isStaked = isStaked;
}

void CTemporaryPointRecord::CopyFrom(const CPointRecord& other) {
  SetName(other.GetName());
  SetDescription(other.GetDescription());
  SetLayerId(other.GetLayerId());
  SetLocation(other.GetGridLocation());
  SetGeodeticPosition(other.GetGeodeticPosition());
  SetPositionGeodetic(other.IsPositionGeodetic());
  SetHorizontalSourceId(other.GetHorizontalSourceId());
  SetVerticalSourceId(other.GetVerticalSourceId());
}

CJobFileDoc* CTemporaryPointRecord::GetFilingDocument() const {
  CJobFileDoc* document = GetOwnerDocument();
  return document && document->GetRecordDatabase().ContainsRecord(this) ? document : nullptr;
}

bool CExtRefPointRecord::IsValid() const {
  return HasHorizontal() || HasElevation() || GetGeodeticPosition().IsValidLatLong();
}

}  // namespace corvane
