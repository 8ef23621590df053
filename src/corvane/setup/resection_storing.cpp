// What a solved resection puts into the job.

#include "corvane/document/job_document.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/resection_engine.h"
#include "framework/system/main_window.h"

namespace corvane {

CNewCogoPoint ResectionEngineV2::MakeStationPoint(const CJobFileDoc& job) const {
  return CNewCogoPoint(job, m_stationName, m_stationDescription, m_solution.station);
}

bool ResectionEngineV2::StoreStationPoint(CCorvaneDoc& job, bool withSound) {
  CNewCogoPoint point = MakeStationPoint(job);
  return StoreStationPoint(job, withSound, point);
}

bool ResectionEngineV2::StoreStationPoint(CCorvaneDoc& job, bool withSound, CNewCogoPoint& data) {
  if (!m_solution.station.HasPosition()) return false;
  if (!job.PromptForPointData(data)) return false;
  m_stationName = data.m_name;

  CPointRecord* namesake = data.FindNamedPoint();
  if (namesake && !namesake->IsTemporary() && !job.DeletePoint(namesake)) return false;
  if (!job.StoreStationPoint(*this, data)) {
    if (namesake) job.UndeletePoint(namesake);
    return false;
  }

  if (withSound) PlayFeedbackSound(FeedbackSound::PointStored);
  if (const CPointRecord* station = data.FindNamedPoint()) job.OfferDescriptionOf(*station);
  job.NextNames().currentPoint = data.m_name;
  return true;
}

CSurveyFileRecordResidual ResectionEngineV2::MakeResidualRecord(const CDbId& id) const {
  CSurveyFileRecordResidual record;
  record.SetId(id);
  record.m_finalDeltaA = m_solution.precision.y;
  record.m_finalDeltaB = m_solution.precision.x;
  record.m_finalDeltaC = m_solution.precision.z;
  for (const ResectionEngineDataV2& observation : m_observations) {
    if (!observation.m_point) continue;
    record.m_residuals.push_back(
        {observation.m_point->GetMetaDataId(), observation.m_distanceResidual, observation.m_angleResidual});
  }
  return record;
}

}  // namespace corvane
