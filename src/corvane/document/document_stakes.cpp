#include "corvane/document/job_document.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr TextId kDeltasOutOfDate{6784};
constexpr TextId kTheStored{6806};
constexpr TextId kDeltas{3329};
constexpr TextId kAgreeAgain{6808};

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
  // TODO(levelling): check a level stake against its foresight elevation, once the level loops are loaded.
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

}  // namespace

bool CCorvaneDoc::StoreStakeoutPoint(CNewStakeoutPoint& data) {
  CSurveyFileDelayWriteHelper writes;
  const std::optional shot = PrepareObservation(data.m_shot, data.m_target);
  if (!shot) return false;

  CSurveyFileRecordPointReduction* reduction = nullptr;
  CSurveyFileRecordPointMetaData* metaData = nullptr;
  if (!data.m_name.isEmpty()) {
    const NewPointRecords point = AddPointRecords(data);
    reduction = &point.reduction;
    metaData = &point.metaData;
  }
  auto& observation = AddNewRecord(*shot);
  observation.m_classification = ObservationClassification::Stakeout;
  if (metaData) {
    observation.m_pointMetadata = metaData->GetId();
    reduction->m_horizontalSource = observation.GetId();
  }
  std::unique_ptr<StakeoutRecord> newStake = data.MakeStakeRecord();
  newStake->m_AsStakedObservation = observation.GetId();
  CSurveyFileRecord* stake = m_RecordIndex.GetAt(AddRecord(std::move(newStake)));
  if (!WriteRecords({reduction, metaData, &observation, stake})) return false;

  data.m_storedRecordId = stake->GetId();
  if (metaData) StorePointAttachments(data, metaData->GetId());
  RecalculateFrom(observation.GetId());
  // TODO(exchange): send the shot to the external data output, as a stake.
  return writes.Finish();
}

bool CCorvaneDoc::ReduceStakeoutRecord(const CSurveyFileRecord& record) {
  const auto* stake = record.IsDeleted() ? nullptr : RecordCast<StakeoutRecord>(&record);
  if (!stake) return false;
  const std::optional<StoredStake> stored = ReadStake(*stake);
  CSurveyFileRecord* observation = FindRecord(stake->m_AsStakedObservation);
  CSurveyFileRecordPointReduction staked;
  if (!stored || !observation || !ReduceObservationRecord(*observation, staked)) return false;

  const CLocation deltas = stored->design.Difference(CLocation(&staked));
  const auto* position = RecordCast<PositionStakeoutRecord>(stake);
  if (position && stake->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending)) {
    return StoreRecord(WithFirstDeltas(*position, deltas));
  }

  const bool agree = deltas.Equals(stored->deltas);
  if (agree == stake->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current)) return true;
  const CDbId id = stake->GetId();
  std::unique_ptr changed = MakeNewVersion(*stake);
  changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current, agree);
  return StoreRecord(std::move(changed)) && AddNote(NoteType::Program, DescribeDeltas(agree), id);
}

}  // namespace corvane
