/*
 * Moves pairs and the choice of origin between the job's control records and a calibration.
 * FillCalibrationPairs and SetSinglePointPair empty the calibration's pair list and fill it from
 * the records. The origin is kept in two places, as a name in the calibration and as the Origin
 * flag of a control record; SetCalibrationOriginPoint brings both into line, while
 * GetCalibrationOriginPoint reads the flag alone.
 */
#include "corvane/coordsys/calibration/job_calibration_pairs.h"

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

// Null when the meta data record is not found or the database has no point of that name.
const CPointRecord* FindPoint(const CJobFileDoc& document, const CDbId& metaData) {
  const auto* record = document.FindRecord<CSurveyFileRecordPointMetaData>(metaData);
  return record ? document.GetPointDatabase().FindPointByName(record->m_pointName) : nullptr;
}

/// The pair of a control record, named after its grid point; none when a point is missing.
std::optional<CCalibrationPoint> PairOf(const CJobFileDoc& document, const CSurveyFileRecordGpsControl& control) {
  const CPointRecord* grid = FindPoint(document, control.m_GridPoint);
  const CPointRecord* gnss = FindPoint(document, control.m_GpsPoint);
  if (!grid || !gnss) return std::nullopt;
  const CLocation wgs84 = gnss->GetGeodeticPosition();
  const CLocation known = grid->GetGridLocation();
  return CCalibrationPoint(grid->GetName(), wgs84.x, wgs84.y, wgs84.z, known.y, known.x, known.z,
                           control.m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally),
                           control.m_ControlFlags.testFlag(GpsControlFlag::UseVertically));
}

}  // namespace

void FillCalibrationPairs(const CCorvaneDoc& document, CHvnLocalizer& calibration) {
  calibration.GetPairs().clear();
  // Heights taken on the ellipsoid are never adjusted, so no pair serves a vertical calibration then.
  const bool verticalApplies = document.GetCurrentSetup().GetProjectionEngine().GetVerticalMode() ==
                               static_cast<int>(VerticalProjectionMode::GeoidOrCalibration);
  // The navigator's pairs form a calibration of their own, which the pair source asks for.
  const bool navigatorPairs = calibration.GetPairSource();
  for (const auto* control : document.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>()) {
    // With a pair source set, just the records flagged NotUsed are taken; without one, just the
    // records not so flagged. The two sets therefore never mix.
    if (control->IsDeleted() || control->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) != navigatorPairs) continue;
    auto pair = PairOf(document, *control);
    if (!pair) continue;
    // The record's own choice can be narrowed here but not widened: a pair not used vertically
    // stays so in any mode.
    pair->useVertical = pair->useVertical && verticalApplies;
    auto& pairs = calibration.GetPairs();
    // The origin goes to the front and the others keep the order of the records: A, B, C with B as
    // origin gives B, A, C. The name has to be read before the pair is moved into the list.
    if (control->m_ControlFlags.testFlag(GpsControlFlag::Origin)) {
      calibration.SetOriginPointName(pair->name);
      pairs.insert(pairs.begin(), std::move(*pair));
    } else {
      pairs.push_back(std::move(*pair));
    }
  }
}

bool SetSinglePointPair(CHvnLocalizer& calibration, const CPointRecord& point, bool horizontal, bool vertical) {
  // Emptied first, so each failure below leaves no pairs behind.
  calibration.GetPairs().clear();
  const CJobFileDoc* document = point.GetOwnerDocument();
  if (!document) return false;
  const auto* control =
      document->FindRecord<CSurveyFileRecordGpsControl>(document->FindCalibrationControl(point.GetName()));
  if (!control || control->IsDeleted()) return false;
  auto pair = PairOf(*document, *control);
  if (!pair) return false;
  pair->useHorizontal = horizontal;
  pair->useVertical = vertical;
  calibration.AddPair(std::move(*pair));
  return true;
}

QString GetCalibrationOriginPoint(const CCorvaneDoc& document) {
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (!point->IsCalibrationPoint()) continue;
    const auto* control =
        document.FindRecord<CSurveyFileRecordGpsControl>(document.FindCalibrationControl(point->GetName()));
    // The first point in database order whose live control record carries the flag is taken;
    // without one the name returned is empty.
    if (control && !control->IsDeleted() && !control->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) &&
        control->m_ControlFlags.testFlag(GpsControlFlag::Origin)) {
      return point->GetName();
    }
  }
  return {};
}

bool SetCalibrationOriginPoint(CCorvaneDoc& document, CHvnLocalizer& calibration, const QString& name) {
  calibration.SetOriginPointName(name);
  QStringList horizontal;
  calibration.GetHorizontalPairNames(horizontal);
  bool allWritten = true;
  for (const QString& pairName : horizontal) {
    const bool isOrigin = pairName.compare(name, Qt::CaseInsensitive) == 0;
    const auto* control = document.FindRecord<CSurveyFileRecordGpsControl>(document.FindCalibrationControl(pairName));
    // Records that already carry the right flag are not written. When the origin moves from A to
    // B, A's flag is cleared, B's is set and the rest are left alone. A pair without a control
    // record is passed over and does not count as a failure.
    if (!control || control->m_ControlFlags.testFlag(GpsControlFlag::Origin) == isOrigin) continue;
    // The write stands before allWritten, so that after one failure the remaining records are
    // still written.
    allWritten = document.SetCalibrationControlBit8(pairName, isOrigin) && allWritten;
  }
  return allWritten;
}

}  // namespace corvane
