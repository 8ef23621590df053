/*
 * Keeps a pairing of a grid point and a GNSS point in two places: a control record in the job, and
 * an entry in the current setup for each of the two names. Adding, removing and flagging a pair go
 * from a name through the setup to the record. The record is written or marked deleted first, and
 * the names follow only when that succeeded. To solve a calibration, the records are read from the
 * job's index instead, without the names.
 */
#include "corvane/document/job_calibration_pairs.h"

#include "corvane/coordsys/calibration/control_pairs.h"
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

CSurveyFileRecordGpsControl* JobCalibrationPairs::FindCalibrationPairRecord(const QString& pointName) const {
  // Null both for a name without a pair and for an ID whose record the job does not find, so
  // callers need a single test.
  const CDbId id = m_job.GetCurrentSetup().FindCalibrationPair(pointName);
  return id ? m_job.FindRecord<CSurveyFileRecordGpsControl>(id) : nullptr;
}

bool JobCalibrationPairs::AddCalibrationPair(const QString& gridName, const QString& gnssName, bool notUsed) {
  const CPointDatabase& points = m_job.GetPointDatabase();
  const CPointRecord* grid = points.FindPointByName(gridName);
  const CPointRecord* gnss = points.FindPointByName(gnssName);
  if (!grid || !gnss) return false;

  // A point paired with another partner gives up that pair first.
  const auto pairedElsewhere = [this](const QString& name, const CPointRecord& point, const QString& partner) {
    return m_job.GetCurrentSetup().FindCalibrationPair(name) &&
           point.GetCalibrationPartnerText().compare(partner, Qt::CaseInsensitive) != 0;
  };
  if (pairedElsewhere(gridName, *grid, gnssName) && !RemoveCalibrationPoint(gridName)) return false;
  if (pairedElsewhere(gnssName, *gnss, gridName) && !RemoveCalibrationPoint(gnssName)) return false;

  // Pairs with other partners are gone by now, so what is still found here joins these same two
  // points.
  if (const CSurveyFileRecordGpsControl* existing = FindCalibrationPairRecord(gridName)) {
    const CSurveyFileRecordGpsControl* other = FindCalibrationPairRecord(gnssName);
    const bool unused = existing->m_ControlFlags.testFlag(GpsControlFlag::NotUsed);
    // Nothing is written when both names lead to a pair with the use asked for. A pair kept as
    // NotUsed but asked for with `notUsed` false is removed below and stored anew.
    if (other && other->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) == unused && unused == notUsed) return true;
    if (!RemoveCalibrationPoint(gridName)) return false;
  }

  CSurveyFileRecordGpsControl pair;
  pair.m_GridPoint = grid->GetMetaDataId();
  pair.m_GpsPoint = gnss->GetMetaDataId();
  pair.m_ControlFlags.setFlag(GpsControlFlag::NotUsed, notUsed);
  auto& stored = m_job.AddNewRecord(pair);
  if (!m_job.WriteRecords({&stored})) return false;
  // Both names lead to the one record, so the pair can later be found, flagged or removed from
  // either point.
  m_job.GetCurrentSetup().SetCalibrationPair(gridName, stored.GetId());
  m_job.GetCurrentSetup().SetCalibrationPair(gnssName, stored.GetId());
  return true;
}

bool JobCalibrationPairs::RemoveCalibrationPoint(const QString& pointName) {
  CSurveyFileRecordGpsControl* pair = FindCalibrationPairRecord(pointName);
  if (!pair) return true;
  // The caller may have named either point, so the names to forget are taken from the two point
  // records.
  const auto* grid = m_job.FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GridPoint);
  const auto* gnss = m_job.FindRecord<CSurveyFileRecordPointMetaData>(pair->m_GpsPoint);
  // The file is marked first, so that a failed mark leaves the pair as it was.
  if (!m_job.GetJobFile().DeleteRecord(*pair)) return false;
  if (grid && gnss) {
    m_job.GetCurrentSetup().RemoveCalibrationPair(grid->m_pointName);
    m_job.GetCurrentSetup().RemoveCalibrationPair(gnss->m_pointName);
  }
  return true;
}

bool JobCalibrationPairs::SetCalibrationControlFlag(const QString& pointName, GpsControlFlag flag, bool on) {
  const CSurveyFileRecordGpsControl* pair = FindCalibrationPairRecord(pointName);
  if (!pair) return true;
  // The flag is changed in a new version, which is then stored; the record found above is only
  // read.
  std::unique_ptr<CSurveyFileRecordGpsControl> version = MakeNewVersion(*pair);
  version->m_ControlFlags.setFlag(flag, on);
  return m_job.StoreRecord(std::move(version));
}

bool JobCalibrationPairs::SetCalibrationHorizontal(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::UseHorizontally, on);
}

bool JobCalibrationPairs::SetCalibrationVertical(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::UseVertically, on);
}

bool JobCalibrationPairs::SetCalibrationControlBit8(const QString& pointName, bool on) {
  return SetCalibrationControlFlag(pointName, GpsControlFlag::Origin, on);
}

void JobCalibrationPairs::FillCalibrationPairs(CHvnLocalizer& calibration) const {
  calibration.GetPairs().clear();
  // Heights taken on the ellipsoid are never adjusted, so no pair serves a vertical calibration then.
  const bool verticalApplies = m_job.GetCurrentSetup().GetProjectionEngine().GetVerticalMode() ==
                               static_cast<int>(VerticalProjectionMode::GeoidOrCalibration);
  // The navigator's pairs form a calibration of their own, which the pair source asks for.
  const bool navigatorPairs = calibration.GetPairSource();
  for (const auto* control : m_job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>()) {
    // With the pair source off, records marked NotUsed are skipped; with it on, only those are
    // taken.
    if (control->IsDeleted() || control->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) != navigatorPairs) continue;
    auto pair = CalibrationPairOf(m_job, *control);
    if (!pair) continue;
    // This can only withdraw vertical use, never grant it to a pair that lacks it.
    pair->useVertical = pair->useVertical && verticalApplies;
    auto& pairs = calibration.GetPairs();
    if (control->m_ControlFlags.testFlag(GpsControlFlag::Origin)) {
      // The name is read before the pair is moved from. Records A, B and C with C as origin end up
      // as C, A, B.
      calibration.SetOriginPointName(pair->name);
      pairs.insert(pairs.begin(), std::move(*pair));
    } else {
      pairs.push_back(std::move(*pair));
    }
  }
}

QString JobCalibrationPairs::GetCalibrationOriginPoint() const {
  for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
    if (!point->IsCalibrationPoint()) continue;
    const auto* control = m_job.FindRecord<CSurveyFileRecordGpsControl>(m_job.FindCalibrationControl(point->GetName()));
    // NotUsed pairs never count here, whatever pair source a calibration has.
    if (control && !control->IsDeleted() && !control->m_ControlFlags.testFlag(GpsControlFlag::NotUsed) &&
        control->m_ControlFlags.testFlag(GpsControlFlag::Origin)) {
      return point->GetName();
    }
  }
  return {};
}

bool JobCalibrationPairs::SetCalibrationOriginPoint(CHvnLocalizer& calibration, const QString& name) {
  calibration.SetOriginPointName(name);
  QStringList horizontal;
  // The names come from the calibration, so it must be filled before this call.
  calibration.GetHorizontalPairNames(horizontal);
  bool allWritten = true;
  for (const QString& pairName : horizontal) {
    const bool isOrigin = pairName.compare(name, Qt::CaseInsensitive) == 0;
    const auto* control = m_job.FindRecord<CSurveyFileRecordGpsControl>(m_job.FindCalibrationControl(pairName));
    // Only marks that differ are written: moving the origin from A to B clears A, sets B and
    // leaves C without a new version.
    if (!control || control->m_ControlFlags.testFlag(GpsControlFlag::Origin) == isOrigin) continue;
    // The write stands before `allWritten`, so one failure does not keep the remaining pairs from
    // being marked.
    allWritten = SetCalibrationControlBit8(pairName, isOrigin) && allWritten;
  }
  return allWritten;
}

}  // namespace corvane
