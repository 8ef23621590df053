/*
 * Turns what was to be staked into the stake record that the job stores, and starts the builders
 * with the prompt switches of staked points. The design id and location are set first, because
 * `MakeStakeRecord` copies them as they stand into a new record that the caller owns. A level
 * stake makes a record of its own kind, which takes only the elevation from the design location.
 */
#include "corvane/jobdata/builders/new_stakeout_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {

// Id and name change together, so a null point clears both and nothing of an earlier design point
// reaches the next record.
void StakeDesign::SetDesignPoint(const CPointRecord* point) {
  m_designRecordId = point ? point->GetMetaDataId() : CDbId();
  m_designName = point ? point->GetName() : QString();
}

// The name goes, since it would belong to an earlier design point and not to this id.
void StakeDesign::SetDesignRecord(const CDbId& id) {
  m_designRecordId = id;
  m_designName.clear();
}

std::unique_ptr<StakeoutRecord> StakeDesign::MakeStakeRecord() const {
  auto record = std::make_unique<CSurveyFileRecordStakeoutPoint>();
  FillDesignPosition(*record);
  record->m_DesignPointId = m_designRecordId;
  return record;
}

void StakeDesign::FillDesignPosition(PositionStakeoutRecord& record) const {
  record.m_DesignEasting = m_designLocation.x;
  record.m_DesignNorthing = m_designLocation.y;
  record.m_DesignElevation = m_designLocation.z;
  // This assignment replaces all the flags, so the surface flag has to be set after it.
  record.m_DeltaFlags = StakeoutDeltaFlag::Pending;
  record.m_DeltaFlags.setFlag(StakeoutDeltaFlag::Surface, m_isSurfaceStake);
}

CNewStakeoutPoint::CNewStakeoutPoint(const CJobFileDoc& job, QString name, QString description, const CShotData& shot)
    : CNewRecordData(job, std::move(name), std::move(description)), m_shot(shot) {
  m_prompts = PointPrompts::ForStakedPoints(job);
}

CNewGpsStakeoutPoint::CNewGpsStakeoutPoint(const CJobFileDoc& job, QString name, QString description)
    : CNewGpsPoint(job, std::move(name), std::move(description), GnssPointKind::Stakeout) {
  SetPromptDefaults();
  // Replaces the default layer from the base constructor. `SetPromptDefaults` leaves the layer
  // alone, so it stays for the next point.
  m_layerId = GetRememberedLayerId(&job, LayerUse::GnssStakeout);
}

void CNewGpsStakeoutPoint::SetPromptDefaults() {
  m_prompts = PointPrompts::ForStakedPoints(GetJob());
}

CNewStakeoutLevelPoint::CNewStakeoutLevelPoint(const CJobFileDoc& job, QString name, QString description)
    : CNewRecordData(job, std::move(name), std::move(description)) {
  m_prompts = PointPrompts::ForStakedPoints(job);
}

std::unique_ptr<StakeoutRecord> CNewStakeoutLevelPoint::MakeStakeRecord() const {
  auto record = std::make_unique<CSurveyFileRecordStakeoutLevelPoint>();
  record->m_LoopIdObserved = m_loopId;
  record->m_DesignPointId = m_designRecordId;
  record->m_DesignElevation = m_designLocation.z;
  // Design minus observed: a design of 102.50 and an observed 102.20 give 0.30, a stake that is
  // too low. With either one unset, the record keeps its initial delta.
  if (m_designLocation.HasElevation() && IsSet(m_elevation))
    record->m_DeltaElevation = m_designLocation.z - m_elevation;
  record->m_DeltaFlags = StakeoutDeltaFlag::Pending;
  return record;
}

}  // namespace corvane
