/*
 * Averages stored sets of total-station readings into one observation. LoadRepetitionSets rebuilds
 * each set from its readings and reduces it, ComputeMean averages the sets, and FillMean writes
 * the outcome as a conventional observation. BuildMeanObservation chooses the path by record type:
 * a repetition store has one list of sets, while a shot from two ends has a forward and a backward
 * list whose means are then combined. The caller's mean is touched only once all of this has
 * succeeded.
 */
#include <algorithm>

#include "corvane/core/directions.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/shot_reductions.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/setup_values.h"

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
  // One backsight angle, on either face, is enough to reduce against the backsight circle. With
  // none, the foresights are reduced by themselves and the circle is not used.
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

// No value means a broken link or sets that MeanOfRepSets cannot average. A list that is empty, or
// holds only deleted sets, loads without error and is left to MeanOfRepSets to judge.
std::optional<MeanOfSets> ComputeMean(const JobReductions& reductions, const Setup& setup, const DbIdList& setIds) {
  CRepSetList sets;
  MeanOfSets mean;
  if (!reductions.LoadRepetitionSets(setup.GetCorrectedInstrumentCircle(), sets, setIds, mean.targetId)) {
    return std::nullopt;
  }
  return MeanOfRepSets(sets, mean.shot) ? std::optional(mean) : std::nullopt;
}

// Serves both kinds of group, as each has a final shot and a setup. Clearing the mean first keeps
// out values from an earlier use.
void FillMean(const auto& group, const MeanOfSets& values, ObservationClassification kind, Observation& mean) {
  mean = {};
  mean.SetId(group.m_finalShot);
  mean.m_setupRecord = group.m_setup;
  mean.m_targetRecord = values.targetId;
  mean.m_classification = kind;
  SetRawValues(mean, values.shot);
}

}  // namespace

bool JobReductions::LoadRepetitionSets(double backsightCircle, CRepSetList& sets, const DbIdList& setIds,
                                       CDbId& foresightTarget) const {
  for (const CDbId& setId : setIds) {
    const auto* record = m_job.FindRecord<CSurveyFileRecordRepetitionSet>(setId);
    // Sets loaded before a broken link stay in the list, and the target may already be set, so a
    // caller must discard both on false. ComputeMean does so by keeping them local.
    if (!record) return false;
    if (record->IsDeleted()) continue;

    CRepSet set(m_job.Settings().m_repetition);
    set.m_setRecordId = setId;
    set.m_measureMask = record->m_repetitionFlags;
    set.m_observationIds = record->m_observationList;
    for (const CDbId& readingId : record->m_observationList) {
      const auto* reading = m_job.FindRecord<CSurveyFileRecordRepetitionObservation>(readingId);
      if (!reading) return false;
      CShotData* slot = FindSlot(set, reading->m_shotType);
      // A later reading of the same type replaces the earlier one. A reading of no known kind is
      // passed over without failing the set.
      if (slot) *slot = ShotFromRepetitionObservation(*reading);
      // Face 1 decides the target whatever the order: it overwrites, while face 2 only fills an
      // empty one. With face 2 naming B and face 1 naming A, the result is A either way. The
      // target carries over between sets, so the last face 1 foresight read wins.
      const bool namesTarget = slot == &set.m_foresightFace1 || (slot == &set.m_foresightFace2 && !foresightTarget);
      if (namesTarget) foresightTarget = reading->m_targetRecord;
    }
    ReduceStoredSet(set, backsightCircle);
    // Counts the sets kept, not the ids given: three ids of which the second is deleted give sets
    // 1 and 2 when the list starts empty.
    set.m_setNumber = static_cast<int>(sets.size()) + 1;
    sets.push_back(std::move(set));
  }
  return true;
}

bool JobReductions::BuildMeanObservation(const CSurveyFileRecord& record, Observation& mean) const {
  if (record.IsDeleted()) return false;
  if (const auto* store = RecordCast<CSurveyFileRecordRepetitionStore>(&record)) {
    return MeanObservationFromRepetitionStore(*store, mean);
  }
  const auto* twoEnds = RecordCast<CSurveyFileRecordShootFromTwoEnds>(&record);
  return twoEnds && MeanObservationFromTwoEnds(*twoEnds, mean);
}

bool JobReductions::MeanObservationFromRepetitionStore(const CSurveyFileRecordRepetitionStore& store,
                                                       Observation& mean) const {
  const Setup* setup = m_job.FindRecord<Setup>(store.m_setup);
  if (!setup) return false;
  // Cuts the list at the first id that belongs to a record of another type, leaving out whatever
  // follows it. An id without a record is not foreign: it stays in and makes the load fail.
  const auto foreign = std::ranges::find_if(store.m_setList, [this](const CDbId& id) {
    return m_job.FindRecord(id) && !m_job.FindRecord<CSurveyFileRecordRepetitionSet>(id);
  });
  const std::optional<MeanOfSets> values = ComputeMean(*this, *setup, {store.m_setList.begin(), foreign});
  if (values) FillMean(store, *values, ObservationClassification::MeanTurnedAngle, mean);
  return values.has_value();
}

bool JobReductions::MeanObservationFromTwoEnds(const CSurveyFileRecordShootFromTwoEnds& record,
                                               Observation& mean) const {
  const Setup* setup = m_job.FindRecord<Setup>(record.m_setup);
  if (!setup) return false;
  const std::optional<MeanOfSets> forward = ComputeMean(*this, *setup, record.m_PreTraverseSets);
  const std::optional<MeanOfSets> backward = ComputeMean(*this, *setup, record.m_PostTraverseSets);
  const Target* forwardTarget = forward ? m_job.FindRecord<Target>(forward->targetId) : nullptr;
  const Target* backwardTarget = backward ? m_job.FindRecord<Target>(backward->targetId) : nullptr;
  // Both ends are needed, each with its target record, because the target heights enter the
  // combined mean.
  if (!forwardTarget || !backwardTarget) return false;

  // The forward instrument height is that of the setup; the backward one was stored with the
  // record. Either counts as zero when unset.
  const std::optional<CShotData> shot = MeanOfTwoEnds(
      {forward->shot, ZeroIfUnset(HeightOfInstrument(*setup).GetHeight()), GetTargetHeightOrZero(forwardTarget)},
      {backward->shot, ZeroIfUnset(record.m_PostTraverseHeightOfInstrument), GetTargetHeightOrZero(backwardTarget)});
  // The combined shot stands for the forward one, so it takes the forward target.
  if (shot) FillMean(record, {*shot, forward->targetId}, ObservationClassification::MeanOfTwoEnds, mean);
  return shot.has_value();
}

}  // namespace corvane
