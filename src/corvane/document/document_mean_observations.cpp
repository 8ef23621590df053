/*
 * Works out mean observations from stored repetition sets, either of one setup or of a line shot
 * from both ends, and elevations from remote elevation records. Each path loads the sets, puts
 * their readings into face slots, reduces them and hands the list to a mean or to the engine. The
 * builders fill an observation without storing it; StoreChangedMeanObservation stores it when it
 * differs from the stored one. The remote elevation path also stores a new version of its own
 * record when the elevation has changed.
 */
#include <algorithm>

#include "corvane/core/directions.h"
#include "corvane/document/job_document.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/document/shot_reductions.h"

namespace corvane {
namespace {

using Observation = CSurveyFileRecordConventionalObservation;
using Setup = CSurveyFileRecordStationSetup;
using Target = CSurveyFileRecordConventionalTarget;

/// Null for a reading of no known kind.
CShotData* FindSlot(CRepSet& set, RepetitionShotType type) {
  switch (type) {
    case RepetitionShotType::BacksightFace1:
      return &set.m_backsightFace1;
    case RepetitionShotType::BacksightFace2:
      return &set.m_backsightFace2;
    case RepetitionShotType::ForesightFace1:
      return &set.m_foresightFace1;
    case RepetitionShotType::ForesightFace2:
      return &set.m_foresightFace2;
    default:
      return nullptr;
  }
}

void ReduceStoredSet(CRepSet& set, double backsightCircle) {
  // A stored set says itself what it measured; the observing order that the settings have today has no say in that.
  set.m_orderType = 0;
  set.m_status = RepSetStatus::Accepted;
  // An angle on either face is enough to count as a backsight. Without one, the set is reduced
  // from its foresights alone.
  const bool hasBacksight =
      IsSet(set.m_backsightFace1.m_horizontalAngle) || IsSet(set.m_backsightFace2.m_horizontalAngle);
  if (hasBacksight) {
    set.ReduceRepSet(backsightCircle);
  } else {
    set.ReduceForesightSet();
  }
}

struct MeanOfSets {
  CShotData shot;
  CDbId targetId;
};

// Empty when the sets cannot be loaded or give no mean.
std::optional<MeanOfSets> ComputeMean(const CCorvaneDoc& document, const Setup& setup, const DbIdList& setIds) {
  CRepSetList sets;
  MeanOfSets mean;
  if (!document.LoadRepetitionSets(setup.GetCorrectedInstrumentCircle(), sets, setIds, mean.targetId)) {
    return std::nullopt;
  }
  return MeanOfRepSets(sets, mean.shot) ? std::optional(mean) : std::nullopt;
}

void FillMean(const auto& group, const MeanOfSets& values, ObservationClassification kind, Observation& mean) {
  mean = {};
  // The mean takes the id of the group's final shot, by which StoreChangedMeanObservation finds
  // the stored version to compare with.
  mean.SetId(group.m_finalShot);
  mean.m_setupRecord = group.m_setup;
  mean.m_targetRecord = values.targetId;
  mean.m_classification = kind;
  SetRawValues(mean, values.shot);
}

bool IsSameAngle(double a, double b) {
  // Angles are compared around the circle, so 359°59'59.8" and 0°00'00.1" are 0.3" apart and count
  // as the same. Two unset angles are the same too; one set and one unset are not.
  return IsSet(a) && IsSet(b) ? SmallerAngleBetween(a, b) < kOneArcSecond : IsSet(a) == IsSet(b);
}

// Classification, flags and point metadata are left out, because the stored observation's own are
// kept when a mean is replaced.
bool IsSameMean(const Observation& a, const Observation& b) {
  return IsSameAngle(a.m_angleRight, b.m_angleRight) && IsSameAngle(a.m_zenithAngle, b.m_zenithAngle) &&
         IsNear(a.m_slopeDistance, b.m_slopeDistance) && a.m_setupRecord == b.m_setupRecord &&
         a.m_targetRecord == b.m_targetRecord;
}

}  // namespace

// Appends to `sets` and fails as soon as a set or reading is not found, so after a failure the
// list may be partly filled. Deleted sets are passed over.
bool CCorvaneDoc::LoadRepetitionSets(double backsightCircle, CRepSetList& sets, const DbIdList& setIds,
                                     CDbId& foresightTarget) const {
  for (const CDbId& setId : setIds) {
    const auto* record = FindRecord<CSurveyFileRecordRepetitionSet>(setId);
    if (!record) return false;
    if (record->IsDeleted()) continue;

    CRepSet set;
    set.m_setRecordId = setId;
    set.m_measureMask = record->m_repetitionFlags;
    set.m_observationIds = record->m_observationList;
    for (const CDbId& readingId : record->m_observationList) {
      const auto* reading = FindRecord<CSurveyFileRecordRepetitionObservation>(readingId);
      if (!reading) return false;
      CShotData* slot = FindSlot(set, reading->m_shotType);
      if (slot) *slot = ShotFromRepetitionObservation(*reading);
      // The face 1 foresight decides the target, whatever the order of the readings; face 2 counts
      // only while no target is known. If face 2 names A and face 1 names B, the result is B.
      const bool namesTarget = slot == &set.m_foresightFace1 || (slot == &set.m_foresightFace2 && !foresightTarget);
      if (namesTarget) foresightTarget = reading->m_targetRecord;
    }
    ReduceStoredSet(set, backsightCircle);
    // Numbers run over the sets that are kept: of three ids with the second deleted, the third
    // becomes set 2.
    set.m_setNumber = static_cast<int>(sets.size()) + 1;
    sets.push_back(std::move(set));
  }
  return true;
}

// Chooses the calculation by the kind of record. Deleted records and other kinds give false and
// leave `mean` as it was.
bool CCorvaneDoc::BuildMeanObservation(const CSurveyFileRecord& record, Observation& mean) const {
  if (record.IsDeleted()) return false;
  if (const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(&record)) {
    return MeanObservationFromRepetitionStore(*store, mean);
  }
  const auto* twoEnds = RecordCast<CSurveyFileRecordShootFromTwoEnds>(&record);
  return twoEnds && MeanObservationFromTwoEnds(*twoEnds, mean);
}

bool CCorvaneDoc::MeanObservationFromRepetitionStore(const CSurveyFileRecordRepetitionStore& store,
                                                     Observation& mean) const {
  const Setup* setup = FindRecord<Setup>(store.m_setup);
  if (!setup) return false;
  // Ids count up to the first that names a record of another kind: set, set, other, set gives the
  // mean of the first two. An id without a record does not end the list here, but makes the
  // loading fail.
  const auto foreign = std::ranges::find_if(store.m_setList, [this](const CDbId& id) {
    return FindRecord(id) && !FindRecord<CSurveyFileRecordRepetitionSet>(id);
  });
  const std::optional<MeanOfSets> values = ComputeMean(*this, *setup, {store.m_setList.begin(), foreign});
  if (values) FillMean(store, *values, ObservationClassification::MeanTurnedAngle, mean);
  return values.has_value();
}

bool CCorvaneDoc::MeanObservationFromTwoEnds(const CSurveyFileRecordShootFromTwoEnds& record, Observation& mean) const {
  const Setup* setup = FindRecord<Setup>(record.m_setup);
  if (!setup) return false;
  const std::optional<MeanOfSets> forward = ComputeMean(*this, *setup, record.m_PreTraverseSets);
  const std::optional<MeanOfSets> backward = ComputeMean(*this, *setup, record.m_PostTraverseSets);
  const Target* forwardTarget = forward ? FindRecord<Target>(forward->targetId) : nullptr;
  const Target* backwardTarget = backward ? FindRecord<Target>(backward->targetId) : nullptr;
  // Both directions must give a mean and a target record; one end alone is not enough.
  if (!forwardTarget || !backwardTarget) return false;

  // The forward shot takes its instrument height from the setup, the backward one from the height
  // kept in this record. Unset heights count as zero.
  const std::optional<CShotData> shot = MeanOfTwoEnds(
      {forward->shot, ZeroIfUnset(HeightOfInstrument(*setup).GetHeight()), GetTargetHeightOrZero(forwardTarget)},
      {backward->shot, ZeroIfUnset(record.m_PostTraverseHeightOfInstrument), GetTargetHeightOrZero(backwardTarget)});
  if (shot) FillMean(record, {*shot, forward->targetId}, ObservationClassification::MeanOfTwoEnds, mean);
  return shot.has_value();
}

// False means either that nothing had to be stored or that it could not be. A mean without an id
// is stored without any comparison.
bool CCorvaneDoc::StoreChangedMeanObservation(const Observation& mean) {
  auto changed = std::make_unique<Observation>(mean);
  if (mean.GetId()) {
    const Observation* stored = FindRecord<Observation>(mean.GetId());
    if (!stored || IsSameMean(*stored, mean)) return false;
    // FillMean starts from an empty observation, so what the stored one holds beyond the measured
    // values is brought over here; otherwise the new version would lose its link to the point.
    changed->m_pointMetadata = stored->m_pointMetadata;
    changed->m_classification = stored->m_classification;
    changed->SetRecordFlags(stored->GetRecordFlags());
  }
  return StoreRecord(std::move(changed));
}

bool CCorvaneDoc::RecomputeRemoteElevation(const CSurveyFileRecordRemoteElevation& record,
                                           CSurveyFileRecordPointReduction& result,
                                           const StationSetupParameterBlock* unstoredSetup) {
  if (record.IsDeleted() || !FindRecord(record.m_Metadata)) return false;
  const Setup* setup = FindRecord<Setup>(record.m_Setup);
  // The caller's block serves only a record that names no setup. If the record names one that
  // cannot be found, the calculation fails even when a block is given.
  if (record.m_Setup ? !setup : !unstoredSetup) return false;

  RemoteElevationEngine engine;
  engine.m_setup = setup ? StationSetupParameterBlock(GetPointDatabase(), setup) : *unstoredSetup;
  engine.m_benchmarkElevation = record.m_BenchmarkElevation;
  engine.m_mode = record.m_RemoteElevUpdate;
  CDbId targetId;
  const Target* target =
      LoadRepetitionSets(0, engine.m_sets, record.m_RepSets, targetId) ? FindRecord<Target>(targetId) : nullptr;
  if (!target) return false;
  engine.m_target.SetFromTargetRecord(*target);
  if (!engine.Compute()) return false;

  result = {};
  result.m_verticalSource = record.GetId();
  result.m_currentElevation = engine.GetResult();
  // A record without an id has no stored version to replace, so its elevation goes out through
  // `result` alone. An equal elevation writes nothing, which keeps repeated recalculations from
  // piling up versions.
  if (record.GetId() && record.m_FinalElevation != engine.GetResult()) {
    std::unique_ptr changed = MakeNewVersion(record);
    changed->m_FinalElevation = engine.GetResult();
    // The stored elevation is for reports only, and the next recalculation tries again.
    std::ignore = StoreRecord(std::move(changed));
  }
  return true;
}

}  // namespace corvane
