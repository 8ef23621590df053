// What a solved resection gives the job to store: its station's point and its residuals.

#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/setup/resection_engine.h"

namespace corvane {

CNewCogoPoint ResectionEngineV2::MakeStationPoint(const CJobFileDoc& job) const {
  return CNewCogoPoint(job, m_stationName, m_stationDescription, m_solution.station);
}

CSurveyFileRecordResidual ResectionEngineV2::MakeResidualRecord(const CDbId& id) const {
  CSurveyFileRecordResidual record;
  record.SetId(id);
  // A takes the y component and B the x component, so a precision of x 0.003 and y 0.005 is stored
  // as A 0.005 and B 0.003.
  record.m_finalDeltaA = m_solution.precision.y;
  record.m_finalDeltaB = m_solution.precision.x;
  record.m_finalDeltaC = m_solution.precision.z;
  for (const ResectionEngineDataV2& observation : m_observations) {
    // The residual's id is read through this pointer. Skipping means m_residuals can be shorter
    // than m_observations, so their indexes need not match.
    if (!observation.m_point) continue;
    record.m_residuals.push_back(
        {observation.m_point->GetMetaDataId(), observation.m_distanceResidual, observation.m_angleResidual});
  }
  return record;
}

}  // namespace corvane
