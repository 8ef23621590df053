#include "corvane/editors/calibration_pairs.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {

CalibrationChoice CalibrationChoice::Of(const CPointRecord& point) {
  if (!point.IsCalibrationPoint()) return {};
  return {.isCalibration = true,
          .partner = point.GetCalibrationPartnerText(),
          .horizontal = point.IsCalibrationHorizontal(),
          .vertical = point.IsCalibrationVertical()};
}

bool RemoveCalibrationPair(CCorvaneDoc& document, const QString& pointName) {
  auto* pair = document.FindRecord<CSurveyFileRecordGpsControl>(document.FindCalibrationControl(pointName));
  if (!pair) return true;
  CurrentSetup& setup = document.GetCurrentSetup();
  for (const CDbId& member : {pair->m_GridPoint, pair->m_GpsPoint}) {
    if (const auto* point = document.FindRecord<CSurveyFileRecordPointMetaData>(member)) {
      setup.RemoveCalibrationPair(point->m_pointName);
    }
  }
  setup.RemoveCalibrationPair(pointName);
  return document.PurgeRecord(pair);
}

bool SetCalibrationPair(CCorvaneDoc& document, const QString& gridName, const QString& gnssName, bool horizontal,
                        bool vertical) {
  const CPointDatabase& points = document.GetPointDatabase();
  const CPointRecord* grid = points.FindPointByName(gridName);
  const CPointRecord* gnss = points.FindPointByName(gnssName);
  if (!grid || !gnss || !RemoveCalibrationPair(document, gridName) || !RemoveCalibrationPair(document, gnssName)) {
    return false;
  }
  CSurveyFileRecordGpsControl pair;
  pair.m_GridPoint = grid->GetMetaDataId();
  pair.m_GpsPoint = gnss->GetMetaDataId();
  pair.m_ControlFlags.setFlag(GpsControlFlag::UseHorizontally, horizontal)
      .setFlag(GpsControlFlag::UseVertically, vertical);
  auto& stored = document.AddNewRecord(pair);
  if (!document.WriteRecords({&stored})) return false;
  document.GetCurrentSetup().SetCalibrationPair(gridName, stored.GetId());
  document.GetCurrentSetup().SetCalibrationPair(gnssName, stored.GetId());
  // TODO(coordsys): work the site calibration out again with the changed pairs.
  return true;
}

}  // namespace corvane
