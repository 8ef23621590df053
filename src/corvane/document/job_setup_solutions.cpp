/*
 * Solves a stored resection or multiple-backsight setup again from the repetition sets recorded
 * for its known points. `LoadSolver` follows the record links from the setup through its resection
 * points and sets to readings and target, and fills either engine through `KnownPointSolver`. The
 * resection path hands back a new station position and refreshes the residual record; the
 * multiple-backsight path keeps the station's position and works out its corrections and circle.
 * Both write to the job only when the outcome differs from the stored one by more than a small
 * tolerance, so solving again with nothing changed adds no record.
 */
#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "framework/angles.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;
using Residuals = CSurveyFileRecordResidual;
using Setup = CSurveyFileRecordStationSetup;

/// In metres or radians: far below what is shown of either.
constexpr double kSameResidual = 1e-8;

/// Adds a stored set to the point's observations, and makes its target the point's. False when a link is broken.
bool LoadSet(const CCorvaneDoc& document, const CSurveyFileRecordRepetitionSet& record, CDbId& targetId,
             CRepSetList& sets) {
  // The set joins the list before its readings are looked up, so a broken link leaves a
  // half-filled set behind; `LoadKnownPoint` then drops the whole observation.
  CRepSet& set = sets.emplace_back(document.Settings().m_repetition);
  set.m_status = RepSetStatus::Accepted;
  set.m_measureMask = record.m_repetitionFlags;
  for (const CDbId& id : record.m_observationList) {
    const auto* reading = document.FindRecord<CSurveyFileRecordRepetitionObservation>(id);
    if (!reading) return false;
    const bool isFace1 = reading->m_shotType == RepetitionShotType::ForesightFace1;
    if (!isFace1 && reading->m_shotType != RepetitionShotType::ForesightFace2) continue;

    CShotData& shot = isFace1 ? set.m_foresightFace1 : set.m_foresightFace2;
    shot.m_horizontalAngle = reading->m_angleRight;
    shot.m_zenithAngle = reading->m_zenithAngle;
    shot.m_slopeDistance = reading->m_slopeDistance;
    targetId = reading->m_targetRecord;
  }
  // Reduced only after the loop, since the two faces may be listed in either order.
  set.ReduceForesightSet();
  return true;
}

// Gives none when a set, reading or target can't be found. The caller fills in `m_point`.
std::optional<ResectionEngineDataV2> LoadKnownPoint(const CCorvaneDoc& document,
                                                    const CSurveyFileRecordResectionPoint& record) {
  ResectionEngineDataV2 observation;
  const ResectionPointFlags use = record.m_PointFlags;
  observation.m_useHorizontal = use.testAnyFlags(ResectionPointFlag::UseBoth | ResectionPointFlag::UseHorizontally);
  observation.m_useVertical = use.testAnyFlags(ResectionPointFlag::UseBoth | ResectionPointFlag::UseVertically);

  CDbId targetId;
  for (const CDbId& id : record.m_Sets) {
    const auto* set = document.FindRecord<CSurveyFileRecordRepetitionSet>(id);
    // A deleted set is passed over, but its record must still be found.
    if (!set || (!set->IsDeleted() && !LoadSet(document, *set, targetId, observation.m_sets))) return std::nullopt;
  }
  // The target is that of the last foresight reading loaded; if no set was loaded, the id is still
  // the default one.
  const auto* target = document.FindRecord<CSurveyFileRecordConventionalTarget>(targetId);
  if (!target) return std::nullopt;
  observation.m_target.SetFromTargetRecord(*target);
  return observation;
}

/// Gives the solver all that the setup was made from. Points that have left the job are passed over.
bool LoadSolver(const CCorvaneDoc& document, const Setup& setup, KnownPointSolver& solver) {
  if (!document.FindRecord<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint)) return false;
  solver.SetParameterBlock(StationSetupParameterBlock(document.GetPointDatabase(), &setup),
                           document.GetCurrentSetup().GetGridScaling());
  solver.SetPrecisionsFromInstrumentRecord(
      document.FindRecord<CSurveyFileRecordConventionalInstrument>(setup.m_instrument));

  for (const CDbId& id : setup.m_resectionPoints) {
    const auto* record = document.FindRecord<CSurveyFileRecordResectionPoint>(id);
    if (!record) return false;
    const CPointRecord* point = document.GetPointDatabase().FindPointById(record->m_Point);
    // Skipped before its sets are loaded, so a broken link under a departed point doesn't fail the
    // setup. The solver may thus get fewer observations than the setup lists, or none.
    if (!point) continue;
    std::optional<ResectionEngineDataV2> observation = LoadKnownPoint(document, *record);
    if (!observation) return false;
    observation->m_point = point;
    solver.AddObservation(*observation);
  }
  return true;
}

// Entries are compared in order: the same residuals listed differently, or one more or fewer,
// count as a change.
bool IsSameResiduals(const Residuals& a, const Residuals& b) {
  const auto near = [](double first, double second) { return IsNear(first, second, kSameResidual); };
  const auto sameEntry = [&](const CSurveyFileResidual& first, const CSurveyFileResidual& second) {
    return first.m_linkedRecord == second.m_linkedRecord && near(first.m_deltaA, second.m_deltaA) &&
           near(first.m_deltaB, second.m_deltaB);
  };
  return near(a.m_finalDeltaA, b.m_finalDeltaA) && near(a.m_finalDeltaB, b.m_finalDeltaB) &&
         near(a.m_finalDeltaC, b.m_finalDeltaC) && std::ranges::equal(a.m_residuals, b.m_residuals, sameEntry);
}

/// The version of a setup that its setup screen stored, before any solution replaced it.
const Setup& FirstVersion(const Setup& setup) {
  const Setup* first = &setup;
  for (const CSurveyFileRecord* older = setup.GetPreviousVersion(); older; older = older->GetPreviousVersion()) {
    if (const auto* version = RecordCast<Setup>(older)) first = version;
  }
  return *first;
}

// Two unset values are the same; a set and an unset one differ.
bool IsSameCorrection(double first, double second) {
  if (!IsSet(first) || !IsSet(second)) return IsSet(first) == IsSet(second);
  // The signed difference copes with the wrap at a full turn: 0.000001 and 2π - 0.000001 radians
  // are 0.000002 apart, which is under one arc second.
  return std::abs(SignedAngle(first - second)) < kOneArcSecond;
}

}  // namespace

bool JobSetupRecords::SolveResectionSetup(const Setup& setup, Reduction& result) {
  ResectionEngineV2 solver;
  if (!setup.m_setupFlags.testFlag(SetupFlag::Resection) || !LoadSolver(m_job, setup, solver)) return false;
  // Having no solution is not a failure here: the result gets a null position, and the residuals
  // are still brought up to date.
  const bool solved = solver.Solve() == ResectionResult::Solved;
  (solved ? solver.GetSolution().station : CLocation::InitNull()).StoreToPointData(&result);

  auto residuals = std::make_unique<Residuals>(solver.MakeResidualRecord(setup.m_resectionResidual));
  const Residuals* stored = m_job.FindRecord<Residuals>(setup.m_resectionResidual);
  if ((!stored || !IsSameResiduals(*stored, *residuals)) && !m_job.StoreRecord(std::move(residuals))) return false;
  result.m_horizontalSource = setup.GetId();
  return true;
}

// Both corrections are assigned only after a successful solve, so on false the caller's setup is
// as it was.
bool JobSetupRecords::RecomputeBacksightCorrections(Setup& setup) const {
  CMultiBacksightEngine solver;
  solver.m_stationRecordId = setup.m_occupyPoint;
  if (!setup.m_setupFlags.testFlag(SetupFlag::MultipleBacksights) || !LoadSolver(m_job, setup, solver) ||
      solver.Solve(m_job) != MultiBacksightResult::Solved) {
    return false;
  }
  setup.m_face1OrientationCorrection = solver.GetFace1Correction();
  setup.m_face2OrientationCorrection = solver.GetFace2Correction();
  return true;
}

bool JobSetupRecords::SolveMultipleBacksightSetup(const Setup& setup, Reduction& result) {
  std::unique_ptr<Setup> solved = MakeNewVersion(setup);
  // Unlike a resection, a setup that can't be solved gives false as well as a null position.
  if (!RecomputeBacksightCorrections(*solved)) {
    CLocation::InitNull().StoreToPointData(&result);
    return false;
  }
  // The solver has found both records of the station, which keeps the position that it has.
  const auto* station =
      m_job.FindRecord<Reduction>(m_job.FindRecord<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint)->m_reduction);
  CLocation(station).StoreToPointData(&result);
  result.m_horizontalSource = station->m_horizontalSource;
  FollowFirstBacksight(CLocation(station), setup, *solved);

  // The circle counts too, so a moved backsight alone can call for a new version. Shifts under an
  // arc second are not stored, but as each comparison is with the stored version, they can't pile
  // up unnoticed.
  const bool isUnchanged = IsSameCorrection(setup.m_face1OrientationCorrection, solved->m_face1OrientationCorrection) &&
                           IsSameCorrection(setup.m_face2OrientationCorrection, solved->m_face2OrientationCorrection) &&
                           IsSameCorrection(setup.m_instrumentCircle, solved->m_instrumentCircle);
  return isUnchanged || m_job.StoreRecord(std::move(solved));
}

// Each early return leaves in `solved` the circle copied from the stored version.
void JobSetupRecords::FollowFirstBacksight(const CLocation& station, const Setup& stored, Setup& solved) const {
  if (!solved.m_backsightPoint) return;
  const auto* backsight = m_job.FindRecord<CSurveyFileRecordPointMetaData>(solved.m_backsightPoint);
  const auto* position = backsight ? m_job.FindRecord<Reduction>(backsight->m_reduction) : nullptr;
  const double direction = position ? station.InverseTo(CLocation(position)).direction : kUnset;
  if (!IsSet(direction)) return;
  // Turns an angle counted anticlockwise from east into one clockwise from north: 0° (east) gives
  // 90°, and 180° (west) gives 270°.
  const double bearing = mod2PI(kHalfPi - direction);
  if (!solved.m_setupFlags.testFlag(SetupFlag::TrueAzimuth)) {
    solved.m_instrumentCircle = bearing;
    return;
  }
  // The instrument's circle was turned to read the backsight's azimuth, and the setup stored the circle less the
  // correction then solved, which every solution since has replaced; the first version keeps both.
  const Setup& first = FirstVersion(stored);
  const double azimuth = first.GetCorrectedInstrumentCircle();
  if (!IsSet(azimuth)) return;
  const double correction = IsSet(first.m_face1OrientationCorrection) ? first.m_face1OrientationCorrection : 0;
  // An azimuth from north or from south is a whole number of half turns from the bearing, however far the
  // backsight has turned since, short of a quarter turn.
  const double halfTurns = std::round(SignedAngle(azimuth - bearing) / kPi);
  // For example, with a first azimuth of 210°, a bearing now of 32° and a correction of 1°, the
  // difference of 178° rounds to one half turn, and the circle becomes 32 + 180 - 1 = 211°.
  // Whether the half turn comes out as plus or minus one makes no difference after `mod2PI`.
  solved.m_instrumentCircle = mod2PI(bearing + halfTurns * kPi - correction);
}

}  // namespace corvane
