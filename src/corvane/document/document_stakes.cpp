#include "corvane/document/gnss_observation.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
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

constexpr TextId kDeltasOutOfDate{6784};
constexpr TextId kTheStored{6806};
constexpr TextId kDeltas{3329};
constexpr TextId kAgreeAgain{6808};
constexpr TextId kStakedPointTitle{3432};

struct StoredStake {
  CLocation design;
  CLocation deltas;
};

std::optional<StoredStake> ReadStake(const StakeoutRecord& record) {
  if (const auto* stake = RecordCast<PositionStakeoutRecord>(&record)) {
    return StoredStake{{stake->m_DesignEasting, stake->m_DesignNorthing, stake->m_DesignElevation},
                       {stake->m_DeltaEasting, stake->m_DeltaNorthing, stake->m_DeltaElevation}};
  }
  if (const auto* stake = RecordCast<SlopeStakeoutRecord>(&record)) {
    const CLocation deltas(stake->m_ReferenceDeltaEast, stake->m_ReferenceDeltaNorth, stake->m_ReferenceDeltaElevation);
    return StoredStake{{stake->m_ReferenceDesignEast, stake->m_ReferenceDesignNorth, stake->m_ReferenceDesignElevation},
                       deltas.HasPosition() ? deltas : CLocation(0, 0, 0)};
  }
  return std::nullopt;
}

std::unique_ptr<PositionStakeoutRecord> WithFirstDeltas(const PositionStakeoutRecord& stake, const CLocation& deltas) {
  std::unique_ptr changed = MakeNewVersion(stake);
  changed->m_DeltaEasting = deltas.x;
  changed->m_DeltaNorthing = deltas.y;
  changed->m_DeltaElevation = deltas.z;
  changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current).setFlag(StakeoutDeltaFlag::Pending, false);
  return changed;
}

QString DescribeDeltas(bool agree) {
  if (!agree) return LoadResourceString(kDeltasOutOfDate);
  return LoadResourceString(kTheStored) + u' ' + LoadResourceString(kDeltas).toLower() + u' ' +
         LoadResourceString(kAgreeAgain);
}

/// Stores the measurement and the stake, with a new point if the builder names one. Gives the measurement's id, or
/// none.
template <class Observation>
CDbId StoreStake(CCorvaneDoc& document, auto& data, std::unique_ptr<Observation> measured, CDbId Observation::*point) {
  CSurveyFileRecordPointReduction* reduction = nullptr;
  CSurveyFileRecordPointMetaData* metaData = nullptr;
  if (!data.m_name.isEmpty()) {
    const NewPointRecords records = JobPointStore(document).AddPointRecords(data);
    reduction = &records.reduction;
    metaData = &records.metaData;
    (*measured).*point = metaData->GetId();
  }
  const SurveyFileDatabase& index = document.GetRecordIndex();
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

  data.m_storedRecordId = stake->GetId();
  if (metaData) JobPointStore(document).StorePointAttachments(data, metaData->GetId(), /*writePictureNotes=*/false);
  document.RecalculateFrom(observationId);
  return observationId;
}

}  // namespace

bool CCorvaneDoc::StorePoint(CNewStakeoutPoint& data) {
  const auto store = [&] { return StoreStakeoutPoint(data); };
  return data.m_name.isEmpty() ? store() : StoreOverNamesake(data, store) != nullptr;
}

bool CCorvaneDoc::StorePoint(CNewGpsStakeoutPoint& data) {
  const auto store = [&] { return StoreGpsStakeoutPoint(data); };
  return data.m_name.isEmpty() ? store() : StoreOverNamesake(data, store) != nullptr;
}

bool CCorvaneDoc::PromptForPointData(CNewStakeoutPoint& data) {
  return !data.m_prompts.NeedsPrompt() || GetScreens().AskForStakeDetails(data);
}

bool CCorvaneDoc::PromptStakePoint(CNewGpsStakeoutPoint& data) {
  PointPrompts beforeMeasuring = data.m_prompts;
  beforeMeasuring.layer = false;
  return PromptGnssPoint(data, beforeMeasuring, LoadResourceString(kStakedPointTitle));
}

bool CCorvaneDoc::PromptForStore(CNewGpsStakeoutPoint& data) {
  return PromptGnssPoint(data, data.m_prompts, LoadResourceString(kStakedPointTitle));
}

bool CCorvaneDoc::PromptForPointData(CNewStakeoutLevelPoint& data) {
  if (data.m_prompts.name || data.m_prompts.NeedsPrompt()) {
    const std::optional<QString> name =
        GetScreens().AskForPointName(data.m_name, LoadResourceString(kStakedPointTitle));
    if (!name) return false;
    data.m_name = *name;
  }
  data.m_storeMethod = data.FindNamedPoint() ? ExistingPointAction::LevelToExisting : ExistingPointAction::UseNewName;
  return true;
}

bool CCorvaneDoc::StoreStakeoutPoint(CNewStakeoutPoint& data) {
  using Observation = CSurveyFileRecordConventionalObservation;
  CSurveyFileDelayWriteHelper writes(*this);
  std::optional<Observation> shot = PrepareObservation(data.m_shot, data.m_target);
  if (!shot) return false;
  shot->m_classification = ObservationClassification::Stakeout;
  if (!StoreStake(*this, data, std::make_unique<Observation>(*shot), &Observation::m_pointMetadata)) return false;
  if (!writes.Finish()) return false;
  TellCompanions(
      [&](JobCompanion& each) { each.ShotStored(DataOutputShot::Stake, data.m_shot, data.FindNamedPoint()); });
  return true;
}

bool CCorvaneDoc::StoreGpsStakeoutPoint(CNewGpsStakeoutPoint& data) {
  if (!data.m_position) return false;
  CSurveyFileDelayWriteHelper writes(*this);
  std::unique_ptr measured = MakeGnssObservation(*data.m_position, data.m_kind, m_pCurrentSetup->GetGnssSetup());
  if (!measured) return false;
  const CDbId observation = StoreStake(*this, data, std::move(measured), &GnssObservationRecord::m_PointMetaData);
  if (!observation) return false;
  for (const QString& message : data.m_position->m_messages) {
    // The stake is stored; the notes only repeat the receiver's messages about its position.
    std::ignore = AddNote(NoteType::Program, message, observation);
  }
  if (!writes.Finish()) return false;
  TellCompanions([&](JobCompanion& each) {
    each.GnssPositionStored(DataOutputShot::Stake, *data.m_position, data.FindNamedPoint());
  });
  return true;
}

bool CCorvaneDoc::ReduceStakeoutRecord(const CSurveyFileRecord& record) {
  const auto* stake = record.IsDeleted() ? nullptr : RecordCast<StakeoutRecord>(&record);
  if (!stake) return false;
  if (const auto* level = RecordCast<CSurveyFileRecordStakeoutLevelPoint>(stake)) return ReduceLevelStake(*level);
  const std::optional<StoredStake> stored = ReadStake(*stake);
  CSurveyFileRecord* observation = FindRecord(stake->m_AsStakedObservation);
  CSurveyFileRecordPointReduction staked;
  if (!stored || !observation || !ReduceObservationRecord(*observation, staked)) return false;

  const CLocation deltas = stored->design.Difference(CLocation(&staked));
  const auto* position = RecordCast<PositionStakeoutRecord>(stake);
  if (position && stake->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending)) {
    return StoreRecord(WithFirstDeltas(*position, deltas));
  }

  return NoteStakeDeltas(*stake, deltas.Equals(stored->deltas));
}

bool CCorvaneDoc::NoteStakeDeltas(const StakeoutRecord& stake, bool agree) {
  if (agree == stake.m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current)) return true;
  const CDbId id = stake.GetId();
  std::unique_ptr changed = MakeNewVersion(stake);
  changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current, agree);
  return StoreRecord(std::move(changed)) && AddNote(NoteType::Program, DescribeDeltas(agree), id);
}

bool CCorvaneDoc::ReduceLevelStake(const CSurveyFileRecordStakeoutLevelPoint& stake) {
  // The ground is the elevation that the stake's foresight gave, unless an adjustment of its loop has given the staked
  // point an elevation of its own since.
  std::optional<double> ground = JobLevelRecords::GetReducedForesightElevation(
      FindRecord<CSurveyFileRecordLevelingReduced>(stake.m_AsStakedObservation));
  if (!ground) return false;
  const CPointRecord* staked = GetPointDatabase().FindPointById(stake.m_AsStakedPointId);
  const auto* adjusted =
      staked ? RecordCast<CSurveyFileRecordVerticalKeyinPoint>(staked->GetVerticalSourceRecord()) : nullptr;
  if (adjusted && adjusted->m_classification == PointClassification::NetworkAdjusted) ground = adjusted->m_Elevation;
  if (!IsSet(*ground) || !IsSet(stake.m_DesignElevation)) return false;
  const double delta = stake.m_DesignElevation - *ground;
  if (stake.m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending)) {
    std::unique_ptr changed = MakeNewVersion(stake);
    changed->m_DeltaElevation = delta;
    changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current).setFlag(StakeoutDeltaFlag::Pending, false);
    return StoreRecord(std::move(changed));
  }
  const CLocation now(kUnset, kUnset, delta);
  return NoteStakeDeltas(stake, now.Equals(CLocation(kUnset, kUnset, stake.m_DeltaElevation)));
}

}  // namespace corvane
