#include "corvane/document/job_reductions.h"

#include "corvane/document/dual_prism_solution.h"
#include "corvane/document/job_document.h"
#include "corvane/document/position_sources.h"
#include "corvane/document/shot_reductions.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {
namespace {

using MetaData = CSurveyFileRecordPointMetaData;
using Reduction = CSurveyFileRecordPointReduction;
using Target = CSurveyFileRecordConventionalTarget;

const Reduction* FindReduction(const CCorvaneDoc& document, const MetaData* point) {
  return point ? document.FindRecord<Reduction>(point->m_reduction) : nullptr;
}

bool GivePosition(const CSurveyFileRecord& source, const CLocation& position, Reduction& result) {
  result = {};
  position.StoreToPointData(&result);
  result.m_horizontalSource = source.GetId();
  return true;
}

/// The position that the record gave its point when it last could, as the point's stored reduction holds it; false
/// when another source governs the point, or it has none.
bool KeepLastPosition(const CCorvaneDoc& document, const CSurveyFileRecord& source, const CDbId& pointId,
                      Reduction& result) {
  const MetaData* point = document.FindRecord<MetaData>(pointId);
  const Reduction* stored = point ? document.FindRecord<Reduction>(point->m_reduction) : nullptr;
  if (!stored || stored->m_horizontalSource != source.GetId()) return false;
  return GivePosition(source, CLocation(stored), result);
}

template <class Offset>
bool ReduceOffset(const CCorvaneDoc& document, const Offset& offset, auto solve, Reduction& result,
                  CShotData* equivalentShot) {
  const std::optional<OrientedStation> station = JobReductions(document).FindOrientedStation(offset.m_Setup);
  if (!station) {
    return JobReductions(document).KeepPositionOffALoop(offset, offset.m_Setup, offset.m_PointMetadata, result);
  }
  const Target* target = document.FindRecord<Target>(offset.m_TargetRecord);
  if (offset.IsDeleted() || !target) return false;
  const OffsetSolution solution = solve(*station, offset, *target);
  if (equivalentShot) *equivalentShot = solution.equivalentShot;
  return GivePosition(offset, solution.position, result);
}

DualPrismOffsetSolution::Prism FindPrism(const CCorvaneDoc& document, const CDbId& observationId) {
  const auto* observation = document.FindRecord<CSurveyFileRecordRepetitionObservation>(observationId);
  return {observation, observation ? document.FindRecord<Target>(observation->m_targetRecord) : nullptr};
}

}  // namespace

bool JobReductions::KeepPositionOffALoop(const CSurveyFileRecord& measurement, const CDbId& station,
                                         const CDbId& pointId, Reduction& result) const {
  if (measurement.IsDeleted() || !m_job.StandsOnItsOwnMeasurements(station)) return false;
  const MetaData* point = m_job.FindRecord<MetaData>(pointId);
  const Reduction* stored = point ? m_job.FindRecord<Reduction>(point->m_reduction) : nullptr;
  if (!stored || stored->m_horizontalSource != measurement.GetId()) return false;
  // On the grid and, for a GNSS point, by latitude and longitude.
  result = {};
  CLocation(stored).StoreToPointData(&result);
  result.m_pointFlags = stored->m_pointFlags;
  result.m_currentLatitude = stored->m_currentLatitude;
  result.m_currentLongitude = stored->m_currentLongitude;
  result.m_currentHeight = stored->m_currentHeight;
  result.m_horizontalSource = measurement.GetId();
  return true;
}

std::optional<OrientedStation> JobReductions::FindOrientedStation(const CDbId& setupId) const {
  const auto* setup = m_job.FindRecord<CSurveyFileRecordStationSetup>(setupId);
  const MetaData* occupied = setup ? m_job.FindRecord<MetaData>(setup->m_occupyPoint) : nullptr;
  const Reduction* position = FindReduction(m_job, occupied);
  // A setup that its own shots place or orient has no place to measure from: its points keep where they were stored.
  if (!position || m_job.StandsOnItsOwnMeasurements(setupId)) return std::nullopt;

  OrientedStation station{*setup, CLocation(position), setup->m_backsightAzimuth,
                          m_job.GetCurrentSetup().GetGridScaling()};
  if (!IsSet(station.backsightDirection)) {
    const Reduction* backsight = FindReduction(m_job, m_job.FindRecord<MetaData>(setup->m_backsightPoint));
    if (!backsight) return std::nullopt;
    station.backsightDirection = station.location.InverseTo(CLocation(backsight)).direction;
  }
  if (setup->IsDeleted() || occupied->IsDeleted()) station.location.SetNull();
  return station;
}

CLocation JobReductions::ComputeShotLocation(const CNewTrssPoint& data) const {
  if (!IsSet(data.m_shot.m_horizontalDistance)) return CLocation::InitNull();
  const std::optional<OrientedStation> station = FindOrientedStation(m_job.GetCurrentSetup().GetStationSetupRecordId());
  if (!station) return CLocation::InitNull();
  return station->Locate(data.m_shot, data.m_target ? ZeroIfUnset(data.m_target->GetTotalHeight()) : 0.0);
}

bool JobReductions::ReduceConventionalObservation(const CSurveyFileRecordConventionalObservation& observation,
                                                  Reduction& result) const {
  const std::optional<OrientedStation> station = FindOrientedStation(observation.m_setupRecord);
  if (!station) {
    return KeepPositionOffALoop(observation, observation.m_setupRecord, observation.m_pointMetadata, result);
  }
  const Target* target = m_job.FindRecord<Target>(observation.m_targetRecord);
  if (observation.IsDeleted() || !target) return false;
  return GivePosition(observation, LocateObservation(*station, observation, target), result);
}

bool JobReductions::ReduceDistanceOffsetObservation(const CSurveyFileRecordConventionalOffsetDist& offset,
                                                    Reduction& result, CShotData* equivalentShot) const {
  return ReduceOffset(m_job, offset, SolveDistanceOffset, result, equivalentShot);
}

bool JobReductions::ReduceAngleOffsetObservation(const CSurveyFileRecordConventionalOffsetAngle& offset,
                                                 Reduction& result, CShotData* equivalentShot) const {
  return ReduceOffset(m_job, offset, SolveAngleOffset, result, equivalentShot);
}

bool JobReductions::ReduceDualPrismOffset(const CSurveyFileRecordConventionalDualPrismOffset& offset, Reduction& result,
                                          CNewDualPrismOffsetPoint* details) const {
  const std::optional<OrientedStation> station = FindOrientedStation(offset.m_setup);
  if (!station) return KeepPositionOffALoop(offset, offset.m_setup, offset.m_PointMetaData, result);
  if (!station->location.HasPosition()) return GivePosition(offset, CLocation::InitNull(), result);

  const DualPrismOffsetSolution::Prism a = FindPrism(m_job, offset.m_PrismAObservation);
  const DualPrismOffsetSolution::Prism b = FindPrism(m_job, offset.m_PrismBObservation);
  DualPrismOffsetSolution solution;
  if (!solution.Compute(*station, a, b, offset.m_DualPrismOffsetFlags)) return false;
  if (details) {
    details->m_prismAShot = ShotFromRepetitionObservation(*a.observation);
    details->m_prismBShot = ShotFromRepetitionObservation(*b.observation);
    details->m_prismAPosition = solution.m_prismA;
    details->m_prismBPosition = solution.m_prismB;
    details->m_tipPosition = solution.m_tip;
  }
  return GivePosition(offset, solution.m_tip, result);
}

bool JobReductions::ReducePointInDirection(const CSurveyFileRecordPointInDirection& record, Reduction& result) const {
  // The source is the point of the record's id, not whichever point has its name now. While it is gone the point
  // keeps the position that it was last given, which its stored reduction holds also after a reopening.
  const MetaData* metaData = m_job.FindRecord<MetaData>(record.m_Source);
  const CPointRecord* source =
      metaData && !metaData->IsDeleted() ? m_job.GetPointDatabase().FindPointById(metaData->GetId()) : nullptr;
  if (!source) return KeepLastPosition(m_job, record, record.m_PointMetaData, result);
  return GivePosition(record, LocatePointInDirection(source->GetGridLocation(), record), result);
}

}  // namespace corvane
