/*
 * Keeps stored means and remote elevations of repeated shots in step with newly computed values.
 * Where a record already has an id, a new version is written only if the value differs. A mean
 * arrives computed, while a remote elevation is worked out here from setup, sets and target and
 * handed back as a point reduction.
 */
#include <algorithm>

#include "corvane/core/directions.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/document/shot_reductions.h"

namespace corvane {
namespace {

using Observation = CSurveyFileRecordConventionalObservation;
using Setup = CSurveyFileRecordStationSetup;
using Target = CSurveyFileRecordConventionalTarget;

// The difference is taken around the circle, so 359°59'59.8" and 0°00'00.1" are 0.3" apart and
// count as the same. Two unset angles agree; one set and one unset do not.
bool IsSameAngle(double a, double b) {
  return IsSet(a) && IsSet(b) ? SmallerAngleBetween(a, b) < kOneArcSecond : IsSet(a) == IsSet(b);
}

bool IsSameMean(const Observation& a, const Observation& b) {
  return IsSameAngle(a.m_angleRight, b.m_angleRight) && IsSameAngle(a.m_zenithAngle, b.m_zenithAngle) &&
         IsNear(a.m_slopeDistance, b.m_slopeDistance) && a.m_setupRecord == b.m_setupRecord &&
         a.m_targetRecord == b.m_targetRecord;
}

}  // namespace

bool JobRepetitionRecords::StoreChangedMeanObservation(const Observation& mean) {
  auto changed = std::make_unique<Observation>(mean);
  if (mean.GetId()) {
    const Observation* stored = m_job.FindRecord<Observation>(mean.GetId());
    if (!stored || IsSameMean(*stored, mean)) return false;
    // Metadata, classification and flags come from the stored record, so that the new version
    // changes only the measured values.
    changed->m_pointMetadata = stored->m_pointMetadata;
    changed->m_classification = stored->m_classification;
    changed->SetRecordFlags(stored->GetRecordFlags());
  }
  return m_job.StoreRecord(std::move(changed));
}

bool JobRepetitionRecords::RecomputeRemoteElevation(const CSurveyFileRecordRemoteElevation& record,
                                                    CSurveyFileRecordPointReduction& result,
                                                    const StationSetupParameterBlock* unstoredSetup) {
  if (record.IsDeleted() || !m_job.FindRecord(record.m_Metadata)) return false;
  const Setup* setup = m_job.FindRecord<Setup>(record.m_Setup);
  // A record that names a setup needs it in the job; the unstored block serves only a record that
  // names none.
  if (record.m_Setup ? !setup : !unstoredSetup) return false;

  RemoteElevationEngine engine;
  engine.m_setup = setup ? StationSetupParameterBlock(m_job.GetPointDatabase(), setup) : *unstoredSetup;
  engine.m_benchmarkElevation = record.m_BenchmarkElevation;
  engine.m_mode = record.m_RemoteElevUpdate;
  CDbId targetId;
  const Target* target = JobReductions(m_job).LoadRepetitionSets(0, engine.m_sets, record.m_RepSets, targetId)
                             ? m_job.FindRecord<Target>(targetId)
                             : nullptr;
  if (!target) return false;
  engine.m_target.SetFromTargetRecord(*target);
  if (!engine.Compute()) return false;

  // The result is untouched until here, so a false return leaves the caller's values as they were.
  result = {};
  result.m_verticalSource = record.GetId();
  result.m_currentElevation = engine.GetResult();
  if (record.GetId() && record.m_FinalElevation != engine.GetResult()) {
    std::unique_ptr changed = MakeNewVersion(record);
    changed->m_FinalElevation = engine.GetResult();
    // The stored elevation is for reports only, and the next recalculation tries again.
    std::ignore = m_job.StoreRecord(std::move(changed));
  }
  return true;
}

}  // namespace corvane
