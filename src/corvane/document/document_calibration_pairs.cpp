/*
 * Pairs a grid point with a GNSS point for the calibration and takes such pairs apart. A pair is
 * one CSurveyFileRecordGpsControl record with the metadata ids of both points, while the current
 * setup keeps that record's id under both point names. A lookup goes from a name through the setup
 * to the record, so adding or removing a pair has to change the setup under both names. Setting a
 * flag stores a new version of the record instead of editing the one in the job.
 */
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {

CSurveyFileRecordGpsControl* CCorvaneDoc::FindCalibrationPairRecord(const QString& pointName) const {
  const CDbId id = m_pCurrentSetup->FindCalibrationPair(pointName);
  return id ? FindRecord<CSurveyFileRecordGpsControl>(id) : nullptr;
}

bool CCorvaneDoc::AddCalibrationPair(const QString& gridName, const QString& gnssName, bool notUsed) {
  const CPointDatabase& points = GetPointDatabase();
  const CPointRecord* grid = points.FindPointByName(gridName);
  const CPointRecord* gnss = points.FindPointByName(gnssName);
  if (!grid || !gnss) return false;

  // A point paired with another partner gives up that pair first.
  const auto pairedElsewhere = [this](const QString& name, const CPointRecord& point, const QString& partner) {
    // The partner's name is compared without regard to case, so asking again for the pair a point
    // already has does not break it up here.
    return m_pCurrentSetup->FindCalibrationPair(name) &&
           point.GetCalibrationPartnerText().compare(partner, Qt::CaseInsensitive) != 0;
  };
  if (pairedElsewhere(gridName, *grid, gnssName) && !RemoveCalibrationPoint(gridName)) return false;
  if (pairedElsewhere(gnssName, *gnss, gridName) && !RemoveCalibrationPoint(gnssName)) return false;

  // A pair found here is the wanted one, as other partners were given up above; what may still
  // differ is its use. A pair marked NotUsed but asked for with notUsed false is removed and
  // written anew, while one that agrees is left alone.
  if (const CSurveyFileRecordGpsControl* existing = FindCalibrationPairRecord(gridName)) {
    const CSurveyFileRecordGpsControl* other = FindCalibrationPairRecord(gnssName);
    const bool unused = existing->m_ControlFlags.testFlag(GpsControlFlag::NotUsed);
    if (other && other->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) == unused && unused == notUsed) return true;
    if (!RemoveCalibrationPoint(gridName)) return false;
  }

  CSurveyFileRecordGpsControl pair;
  pair.m_GridPoint = grid->GetMetaDataId();
  pair.m_GpsPoint = gnss->GetMetaDataId();
  pair.m_ControlFlags.setFlag(GpsControlFlag::NotUsed, notUsed);
  auto& stored = AddNewRecord(pair);
  if (!WriteRecords({&stored})) return false;
  // The names are entered after the write has succeeded, so that the setup does not lead to a pair
  // the file refused.
  m_pCurrentSetup->SetCalibrationPair(gridName, stored.GetId());
  m_pCurrentSetup->SetCalibrationPair(gnssName, stored.GetId());
  return true;
}

bool CCorvaneDoc::RemoveCalibrationPoint(const QString& pointName) {
  CSurveyFileRecordGpsControl* pair = FindCalibrationPairRecord(pointName);
  // A point without a pair counts as removed, so callers need not check first.
  if (!pair) return true;
  const auto* grid = FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GridPoint);
  const auto* gnss = FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GpsPoint);
  // The file is marked first, so that a failed mark leaves the pair as it was.
  if (!m_JobFile.DeleteRecord(*pair)) return false;
  if (grid && gnss) {
    m_pCurrentSetup->RemoveCalibrationPair(grid->m_pointName);
    m_pCurrentSetup->RemoveCalibrationPair(gnss->m_pointName);
  }
  return true;
}

bool CCorvaneDoc::SetCalibrationControlFlag(const QString& pointName, GpsControlFlag flag, bool on) {
  const CSurveyFileRecordGpsControl* pair = FindCalibrationPairRecord(pointName);
  // Without a pair there is nothing to flag, and that is no failure.
  if (!pair) return true;
  std::unique_ptr<CSurveyFileRecordGpsControl> version = MakeNewVersion(*pair);
  version->m_ControlFlags.setFlag(flag, on);
  return StoreRecord(std::move(version));
}

bool CCorvaneDoc::SetCalibrationHorizontal(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::UseHorizontally, on);
}

bool CCorvaneDoc::SetCalibrationVertical(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::UseVertically, on);
}

bool CCorvaneDoc::SetCalibrationControlBit8(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::Origin, on);
}

}  // namespace corvane
