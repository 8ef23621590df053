// Stakes stored from their builders: the stake, its measurement, and the point when the builder names one.

#include "corvane/document/gnss_observation.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr TextId kStakedPointTitle{3432};
constexpr TextId kConfirmPointTitle{3240};

/// Stores the measurement and the stake, with a new point if the builder names one. Gives the measurement's id, or
/// none.
template <class Observation>
CDbId StoreStake(CCorvaneDoc& document, auto& data, std::unique_ptr<Observation> measured, CDbId Observation::*point) {
  // Both stay null for a stake without a name, which then has a measurement but no new point.
  CSurveyFileRecordPointReduction* reduction = nullptr;
  CSurveyFileRecordPointMetaData* metaData = nullptr;
  if (!data.m_name.isEmpty()) {
    // The members of NewPointRecords are references, so the addresses taken here are those of the
    // records themselves and stay good after this local goes out of scope.
    const NewPointRecords records = JobPointStore(document).AddPointRecords(data);
    reduction = &records.reduction;
    metaData = &records.metaData;
    (*measured).*point = metaData->GetId();
  }
  const SurveyFileDatabase& index = document.GetRecordIndex();
  // AddRecord takes the measurement over, so its link to the point had to be set before this. From
  // here on the record is reached through the index by the id that AddRecord gives.
  CSurveyFileRecord* observation = index.GetAt(document.AddRecord(std::move(measured)));
  const CDbId observationId = observation->GetId();
  if (reduction) reduction->m_horizontalSource = observationId;
  std::unique_ptr<StakeoutRecord> newStake = data.MakeStakeRecord();
  newStake->m_AsStakedObservation = observationId;
  // Deltas that the routine worked out from this very measurement agree with it from the start, so the check after
  // the store finds nothing to note; those left to compute are worked out by that check.
  if (!newStake->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending))
    newStake->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current);
  CSurveyFileRecord* stake = index.GetAt(document.AddRecord(std::move(newStake)));
  if (!document.WriteRecords({reduction, metaData, observation, stake})) return {};

  // The builder gets the id of the stake, while the caller gets that of the measurement, to which
  // StoreGpsStakeoutPoint attaches its notes. A failed write above leaves the builder's id as it
  // was.
  data.m_storedRecordId = stake->GetId();
  if (metaData) JobPointStore(document).StorePointAttachments(data, metaData->GetId(), /*writePictureNotes=*/false);
  document.RecalculateFrom(observationId);
  return observationId;
}

}  // namespace

// A stake without a name creates no point that could meet a namesake, so it is stored directly. A
// named one goes through StoreOverNamesake, and its point pointer becomes the result.
bool JobPointStore::StorePoint(CNewStakeoutPoint& data) {
  const auto store = [&] { return StoreStakeoutPoint(data); };
  return data.m_name.isEmpty() ? store() : m_job.StoreOverNamesake(data, store) != nullptr;
}

bool JobPointStore::StorePoint(CNewGpsStakeoutPoint& data) {
  const auto store = [&] { return StoreGpsStakeoutPoint(data); };
  return data.m_name.isEmpty() ? store() : m_job.StoreOverNamesake(data, store) != nullptr;
}

bool JobPointStore::PromptForPointData(CNewStakeoutPoint& data) {
  return !data.m_prompts.NeedsPrompt() || m_job.GetScreens().AskForStakeDetails(data);
}

// The layer is left out of a copy of the prompts. The builder's own prompts keep it, so
// PromptForStore can still ask for it later.
bool JobPointStore::PromptStakePoint(CNewGpsStakeoutPoint& data) {
  PointPrompts beforeMeasuring = data.m_prompts;
  beforeMeasuring.layer = false;
  return PromptGnssPoint(data, beforeMeasuring, LoadResourceString(kStakedPointTitle));
}

bool JobPointStore::PromptForStore(CNewGpsStakeoutPoint& data) {
  return PromptGnssPoint(data, data.m_prompts, LoadResourceString(kStakedPointTitle));
}

bool JobPointStore::ConfirmStakePoint(CNewGpsStakeoutPoint& data) {
  return PromptGnssPoint(data, data.m_prompts, LoadResourceString(kConfirmPointTitle));
}

bool JobPointStore::PromptForPointData(CNewStakeoutLevelPoint& data) {
  if (data.m_prompts.name || data.m_prompts.NeedsPrompt()) {
    const std::optional<QString> name =
        m_job.GetScreens().AskForPointName(data.m_name, LoadResourceString(kStakedPointTitle));
    // A cancelled prompt leaves the builder's name and store method as they were.
    if (!name) return false;
    data.m_name = *name;
  }
  // Decided after the prompt, because the name given there settles whether a point of that name
  // exists.
  data.m_storeMethod = data.FindNamedPoint() ? ExistingPointAction::LevelToExisting : ExistingPointAction::UseNewName;
  return true;
}

bool JobPointStore::StoreStakeoutPoint(CNewStakeoutPoint& data) {
  using Observation = CSurveyFileRecordConventionalObservation;
  CSurveyFileDelayWriteHelper writes(m_job);
  std::optional<Observation> shot = PrepareObservation(data.m_shot, data.m_target);
  if (!shot) return false;
  // Replaces the Normal that PrepareObservation sets, before StoreStake takes its copy.
  shot->m_classification = ObservationClassification::Stakeout;
  if (!StoreStake(m_job, data, std::make_unique<Observation>(*shot), &Observation::m_pointMetadata)) return false;
  if (!writes.Finish()) return false;
  m_job.TellCompanions(
      [&](JobCompanion& each) { each.ShotStored(DataOutputShot::Stake, data.m_shot, data.FindNamedPoint()); });
  return true;
}

// A missing position or a measurement that cannot be made from it ends the call before StoreStake
// adds a record. The messages are added after the stake, since they need the id of its
// measurement. The companions are told last, once Finish() has succeeded.
bool JobPointStore::StoreGpsStakeoutPoint(CNewGpsStakeoutPoint& data) {
  if (!data.m_position) return false;
  CSurveyFileDelayWriteHelper writes(m_job);
  std::unique_ptr measured = MakeGnssObservation(*data.m_position, data.m_kind, m_job.GetCurrentSetup().GetGnssSetup());
  if (!measured) return false;
  const CDbId observation = StoreStake(m_job, data, std::move(measured), &GnssObservationRecord::m_PointMetaData);
  if (!observation) return false;
  for (const QString& message : data.m_position->m_messages) {
    // The stake is stored; the notes only repeat the receiver's messages about its position.
    std::ignore = m_job.AddNote(NoteType::Program, message, observation);
  }
  if (!writes.Finish()) return false;
  m_job.TellCompanions([&](JobCompanion& each) {
    each.GnssPositionStored(DataOutputShot::Stake, *data.m_position, data.FindNamedPoint());
  });
  return true;
}

}  // namespace corvane
