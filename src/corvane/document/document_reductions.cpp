/*
 * Turns a measured record into a point reduction by trying its type against each known kind and
 * handing it to the matching solver, in JobReductions or the setup records. The two averaging
 * methods run every listed measurement through that same dispatch and combine the results, so an
 * average follows the same rules as a single shot. They differ in what they do with a measurement
 * that cannot be reduced.
 */
#include "corvane/document/dual_prism_solution.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/position_average.h"
#include "corvane/document/position_sources.h"
#include "corvane/document/shot_reductions.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;

}  // namespace

// False means that the record is deleted, is of no type handled here, or could not be solved; the
// recalculation then tries it as a stakeout record instead.
bool CCorvaneDoc::ReduceObservationRecord(const CSurveyFileRecord& record, Reduction& result) {
  if (record.IsDeleted()) return false;
  const JobReductions reductions(*this);
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) {
    return reductions.ReduceConventionalObservation(*shot, result);
  }
  if (const auto* offset = RecordCast<CSurveyFileRecordConventionalOffsetDist>(&record)) {
    return reductions.ReduceDistanceOffsetObservation(*offset, result);
  }
  if (const auto* offset = RecordCast<CSurveyFileRecordConventionalOffsetAngle>(&record)) {
    return reductions.ReduceAngleOffsetObservation(*offset, result);
  }
  if (const auto* offset = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&record)) {
    return reductions.ReduceDualPrismOffset(*offset, result);
  }
  if (const auto* computed = RecordCast<CSurveyFileRecordPointInDirection>(&record)) {
    return reductions.ReducePointInDirection(*computed, result);
  }
  // A setup that IsSolvedSetup turns down falls through the remaining casts and ends at the final
  // false.
  if (const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record); setup && IsSolvedSetup(*setup)) {
    // Cleared so that nothing from an earlier use of the caller's result survives into the setup's
    // position.
    result = {};
    const bool isResection = setup->m_setupFlags.testFlag(SetupFlag::Resection);
    // A resection from a point measured from its own station keeps its station where it was stored, as that point does.
    if (isResection && reductions.KeepPositionOffALoop(*setup, setup->GetId(), setup->m_occupyPoint, result))
      return true;
    return isResection ? SetupRecords().SolveResectionSetup(*setup, result)
                       : SetupRecords().SolveMultipleBacksightSetup(*setup, result);
  }
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&record)) {
    return reductions.ReduceGpsObservation(*vector, result);
  }
  if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(&record)) {
    return reductions.ReduceGpsObservationCoordinate(*position, result);
  }
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&record))
    return reductions.ReduceGpsOffset(*offset, result);
  if (const auto* offset = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&record)) {
    return reductions.ReduceGpsDistDistOffset(*offset, result);
  }
  return false;
}

void CCorvaneDoc::AveragePositions(const DbIdList& records, Reduction& mean, CSurveyFileRecordResidual& residuals) {
  std::vector<Reduction> measurements;
  for (const CDbId& id : records) {
    CSurveyFileRecord* record = FindRecord(id);
    Reduction measurement;
    // Missing and unreducible records are left out entirely: of three ids with one unreducible,
    // two measurements are averaged.
    if (!record || !ReduceObservationRecord(*record, measurement)) continue;
    // Each measurement is labelled with the id from the list, replacing whatever source the
    // reduction itself recorded.
    measurement.m_horizontalSource = id;
    measurements.push_back(measurement);
  }
  AverageReductions(measurements, mean, residuals);
}

bool CCorvaneDoc::ComputeGeodeticAverage(const DbIdList& records, Reduction& mean,
                                         CSurveyFileRecordResidual& residuals) {
  std::vector<Reduction> measurements;
  for (const CDbId& id : records) {
    CSurveyFileRecord* record = FindRecord(id);
    if (!record) continue;
    Reduction measurement;
    // Here an unreducible record stays in the list with a null position, so three ids with one
    // unreducible still give three entries; only missing records are dropped.
    if (!ReduceObservationRecord(*record, measurement)) CLocation::InitNull().StoreToPointData(&measurement);
    measurement.m_horizontalSource = id;
    measurements.push_back(measurement);
  }
  AverageGeodeticReductions(measurements, mean, residuals);
  // Height is not tested, so a mean with latitude and longitude alone counts as success.
  return IsSet(mean.m_currentLatitude) && IsSet(mean.m_currentLongitude);
}

}  // namespace corvane
