/*
 * Turns the job's GNSS control records into calibration pairs, following a record's two point
 * links through the point's meta data and name to the point database. One point's pair can also be
 * made the whole content of a calibration.
 */
#include "corvane/coordsys/calibration/control_pairs.h"

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

const CPointRecord* FindPoint(const CJobFileDoc& document, const CDbId& metaData) {
  const auto* record = document.FindRecord<CSurveyFileRecordPointMetaData>(metaData);
  return record ? document.GetPointDatabase().FindPointByName(record->m_pointName) : nullptr;
}

}  // namespace

std::optional<CCalibrationPoint> CalibrationPairOf(const CJobFileDoc& document,
                                                   const CSurveyFileRecordGpsControl& control) {
  const CPointRecord* grid = FindPoint(document, control.m_GridPoint);
  const CPointRecord* gnss = FindPoint(document, control.m_GpsPoint);
  if (!grid || !gnss) return std::nullopt;
  const CLocation wgs84 = gnss->GetGeodeticPosition();
  const CLocation known = grid->GetGridLocation();
  // The axes differ by source: x is the latitude in the geodetic position but the easting in the
  // grid location, so known.y goes in before known.x.
  return CCalibrationPoint(grid->GetName(), wgs84.x, wgs84.y, wgs84.z, known.y, known.x, known.z,
                           control.m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally),
                           control.m_ControlFlags.testFlag(GpsControlFlag::UseVertically));
}

bool SetSinglePointPair(CHvnLocalizer& calibration, const CPointRecord& point, bool horizontal, bool vertical) {
  // The list is emptied before the checks, so a false return leaves the calibration without pairs.
  calibration.GetPairs().clear();
  const CJobFileDoc* document = point.GetOwnerDocument();
  if (!document) return false;
  const auto* control =
      document->FindRecord<CSurveyFileRecordGpsControl>(document->FindCalibrationControl(point.GetName()));
  if (!control || control->IsDeleted()) return false;
  auto pair = CalibrationPairOf(*document, *control);
  if (!pair) return false;
  // The caller's choice replaces the use flags that came from the record.
  pair->useHorizontal = horizontal;
  pair->useVertical = vertical;
  calibration.AddPair(std::move(*pair));
  return true;
}

}  // namespace corvane
