// What a stake's deltas are against its design, worked out again as the job is recalculated.

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_scopes.h"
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

// Brings both kinds of stake that carry a design position into one shape, so that a single
// comparison serves them.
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
    // A slope stake whose reference deltas hold no position is read as having deltas of zero, so
    // it agrees only when the staked point falls on its reference design.
    return StoredStake{{stake->m_ReferenceDesignEast, stake->m_ReferenceDesignNorth, stake->m_ReferenceDesignElevation},
                       deltas.HasPosition() ? deltas : CLocation(0, 0, 0)};
  }
  return std::nullopt;
}

// Fills in the deltas of a stake that was still waiting for them. Clearing the pending flag
// matters: later recalculations then compare against these values instead of writing them anew.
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

// Reduces the stake's own observation again and sets the result against the design. The outcome
// either becomes the first deltas or is only compared with the stored ones. False means that the
// record is deleted or no stake of a known kind, that its observation is missing or cannot be
// reduced, or that a write failed.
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
  // First deltas are written here for position stakes only; a slope stake goes on to the
  // comparison even when its pending flag is set.
  if (position && stake->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending)) {
    return StoreRecord(WithFirstDeltas(*position, deltas));
  }

  return NoteStakeDeltas(*stake, deltas.Equals(stored->deltas));
}

// Acts only when the agreement changes, so repeated recalculations with the same outcome add
// neither versions nor notes. The stored deltas are left as they are: a stake that no longer
// agrees loses its current flag, and gets it back once the deltas match again.
bool CCorvaneDoc::NoteStakeDeltas(const StakeoutRecord& stake, bool agree) {
  if (agree == stake.m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current)) return true;
  const CDbId id = stake.GetId();
  std::unique_ptr changed = MakeNewVersion(stake);
  changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current, agree);
  // The note is added only after the new version is stored, so it never reports a change of flag
  // that was not written.
  return StoreRecord(std::move(changed)) && AddNote(NoteType::Program, DescribeDeltas(agree), id);
}

bool CCorvaneDoc::ReduceLevelStake(const CSurveyFileRecordStakeoutLevelPoint& stake) {
  // The ground is the elevation that the stake's foresight gave, unless an adjustment of its loop has given the staked
  // point an elevation of its own since.
  std::optional<double> ground = JobLevelRecords::GetReducedForesightElevation(
      FindRecord<CSurveyFileRecordLevelingReduced>(stake.m_AsStakedObservation));
  // Without a reduced foresight the stake fails here, even if an adjusted elevation exists for the
  // point.
  if (!ground) return false;
  const CPointRecord* staked = GetPointDatabase().FindPointById(stake.m_AsStakedPointId);
  const auto* adjusted =
      staked ? RecordCast<CSurveyFileRecordVerticalKeyinPoint>(staked->GetVerticalSourceRecord()) : nullptr;
  // Only a keyed-in elevation classed as network adjusted takes the place of the foresight's; one
  // of another class is ignored.
  if (adjusted && adjusted->m_classification == PointClassification::NetworkAdjusted) ground = adjusted->m_Elevation;
  if (!IsSet(*ground) || !IsSet(stake.m_DesignElevation)) return false;
  // Design less ground, so a positive delta means that the ground lies below the design: a design
  // of 102.50 over ground at 102.20 gives 0.30.
  const double delta = stake.m_DesignElevation - *ground;
  if (stake.m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending)) {
    std::unique_ptr changed = MakeNewVersion(stake);
    changed->m_DeltaElevation = delta;
    changed->m_DeltaFlags.setFlag(StakeoutDeltaFlag::Current).setFlag(StakeoutDeltaFlag::Pending, false);
    return StoreRecord(std::move(changed));
  }
  // Easting and northing are unset on both sides, which leaves the elevations to decide, under the
  // same Equals that the other stakes use.
  const CLocation now(kUnset, kUnset, delta);
  return NoteStakeDeltas(stake, now.Equals(CLocation(kUnset, kUnset, stake.m_DeltaElevation)));
}

}  // namespace corvane
