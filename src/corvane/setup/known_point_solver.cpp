/*
 * Collects the known points observed from one setup, reduces their shots as seen from a given
 * station and compares them with the points' grid positions. A parameter block has to be set
 * before points are added, because AddObservation ignores them without one. ReduceObservations
 * passes the block's corrections to each observation's shots, averages the sets and then works out
 * the residuals. The results are written into the stored observations, so a later call with
 * another station overwrites them.
 */
#include "corvane/setup/known_point_solver.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/setup_values.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

// Starts from the struct's defaults and replaces only what is set, so an instrument that gives its
// angle precisions but no ppm value keeps 5 ppm.
ObservationPrecisions KnownOrDefault(const ObservationPrecisions& given) {
  using P = ObservationPrecisions;
  P precisions;
  for (double P::*member : {&P::horizontalAngle, &P::verticalAngle, &P::distance, &P::distancePpm, &P::centering}) {
    if (IsSet(given.*member)) precisions.*member = given.*member;
  }
  return precisions;
}

// The reduction is taken by value, so the target and target height put into it here do not carry
// over to the next observation.
bool ReduceShots(ResectionEngineDataV2& observation, ObservationReduction reduction) {
  reduction.SetObservationTarget(&observation.m_target);
  reduction.m_targetHeight = ZeroIfUnset(HeightOfTarget(&observation.m_target).GetHeight());
  bool reduced = true;
  for (CRepSet& set : observation.m_sets) {
    // The &= does not short-circuit: shots after a failed one are still reduced, and the failure
    // is kept for the return value.
    reduced &= reduction.ReduceObservation(set.m_foresightFace1);
    if (IsSet(set.m_foresightFace2.m_horizontalAngle)) reduced &= reduction.ReduceObservation(set.m_foresightFace2);
  }
  MeanOfRepSets(observation.m_sets, observation.m_meanShot);
  // The mean's own reduction stands left of the && so that it runs even when a shot has failed;
  // ComputeResiduals reads the reduced mean.
  return reduction.ReduceObservation(observation.m_meanShot) && reduced;
}

// Compares the angle from the reference point to this one as observed and as computed. Reduced
// readings of 350 and 10 degrees give -340; less a computed 19.99 that is -359.99, which
// SignedAngle turns into 0.01.
double AngleResidual(const ResectionEngineDataV2& reference, const CLocation& station,
                     const ResectionEngineDataV2& observation) {
  const auto computed = ComputeAnglesBetweenLines(reference.GetLocation(), station, observation.GetLocation());
  if (!computed) return kUnset;
  const double observed =
      observation.m_meanShot.m_reducedHorizontalAngle - reference.m_meanShot.m_reducedHorizontalAngle;
  return SignedAngle(observed - computed->clockwise);
}

}  // namespace

double SignedAngle(double radians) {
  // The quotient is rounded to the nearest whole turn, so 350 degrees becomes -10, where std::fmod
  // would leave 350.
  return std::remainder(radians, kTwoPi);
}

CLocation ResectionEngineDataV2::GetLocation() const {
  return m_point ? m_point->GetGridLocation() : CLocation::InitNull();
}

std::vector<const CRepSet*> ResectionEngineDataV2::CountingSets() const {
  std::vector<const CRepSet*> sets;
  for (const CRepSet& set : m_sets) {
    // The pointers lead to the elements of m_sets, so they must not outlive this observation or
    // its list.
    if (set.m_measureMask) sets.push_back(&set);
  }
  return sets;
}

void KnownPointSolver::SetParameterBlock(const StationSetupParameterBlock& block, const GridScaling* scaling) {
  m_block = block;
  m_scaling = scaling;
}

void KnownPointSolver::SetPrecisionsFromInstrument(CInstrument* instrument) {
  if (!instrument) return;
  const CInstrumentPrecisions given = iGetInstrumentPrecisionValues(instrument);
  // The values follow the member order of ObservationPrecisions; as all are doubles, a swapped
  // pair would still compile.
  m_precisions = KnownOrDefault(
      {given.m_horizontalAngle, given.m_verticalAngle, given.m_distance, given.m_distancePpm, given.m_centeringError});
}

void KnownPointSolver::SetPrecisionsFromInstrumentRecord(const CSurveyFileRecordConventionalInstrument* record) {
  if (!record) return;
  m_precisions = KnownOrDefault({record->m_HorizontalAnglePrecision, record->m_VerticalAnglePrecision,
                                 record->m_EdmPrecision, record->m_EdmPpm, record->m_CenteringError});
}

void KnownPointSolver::AddObservation(const ResectionEngineDataV2& observation) {
  if (!m_block) return;
  // Points are matched by address, not by name. Observations without a point match each other, so
  // a second one replaces the first.
  const auto earlier = std::ranges::find(m_observations, observation.m_point, &ResectionEngineDataV2::m_point);
  if (earlier == m_observations.end()) {
    m_observations.push_back(observation);
  } else {
    *earlier = observation;
  }
}

void KnownPointSolver::ClearObservations() {
  m_observations.clear();
  m_block.reset();
}

bool KnownPointSolver::IsPointObserved(const QString& name) const {
  return std::ranges::any_of(m_observations, [&](const ResectionEngineDataV2& observation) {
    return observation.m_point && ComparePointNames(observation.m_point->GetName(), name) == 0;
  });
}

double KnownPointSolver::GetInstrumentHeight() const {
  return m_block ? m_block->m_instrumentHeight.GetHeight() : kUnset;
}

double KnownPointSolver::SightedZenith(const CLocation& station, const CLocation& mark, double targetHeight) const {
  if (!station.HasElevation() || !mark.HasElevation()) return kUnset;
  ObservationReduction reduction{.m_scaling = m_scaling, .m_station = station};
  if (m_block) reduction.SetSetupCorrections(*m_block);
  reduction.m_instrumentHeight = ZeroIfUnset(GetInstrumentHeight());
  reduction.m_targetHeight = ZeroIfUnset(targetHeight);
  const Inverse3D line = station.InverseTo3D(mark);
  // Height of the target over the instrument's axis: an elevation difference of 2, a target height
  // of 1.5 and an instrument height of 1.6 give 1.9. Unset heights count as zero.
  const double rise = line.dElevation + reduction.m_targetHeight - reduction.m_instrumentHeight;
  return reduction.SightedZenith(line.distance, line.dElevation, rise);
}

void KnownPointSolver::ResetParameters() {
  m_referencePointName.clear();
  m_block.reset();
  m_scaling = nullptr;
  m_precisions = {};
}

bool KnownPointSolver::ReduceObservations(const CLocation& station, const GridScaling* scaling) {
  ObservationReduction reduction{.m_scaling = scaling, .m_station = station};
  if (m_block) {
    reduction.SetSetupCorrections(*m_block);
    reduction.m_instrumentHeight = ZeroIfUnset(m_block->m_instrumentHeight.GetHeight());
  }
  bool reduced = true;
  for (ResectionEngineDataV2& observation : m_observations) reduced &= ReduceShots(observation, reduction);
  // Has to follow the loop, which writes the means that the residuals are taken from.
  ComputeResiduals(station);
  return reduced;
}

void KnownPointSolver::ComputeResiduals(const CLocation& station) {
  // The first usable observation with a reduced angle becomes the reference and gets an angle
  // residual of zero; later ones are compared with it.
  const ResectionEngineDataV2* reference = nullptr;
  for (ResectionEngineDataV2& observation : m_observations) {
    // Cleared before the checks, so that a skipped observation does not keep residuals from an
    // earlier call.
    observation.m_distanceResidual = observation.m_angleResidual = kUnset;
    const CLocation location = observation.GetLocation();
    if (!observation.m_useHorizontal || !station.HasPosition() || !location.HasPosition()) continue;

    const CShotData& mean = observation.m_meanShot;
    if (IsSet(mean.m_horizontalDistance))
      observation.m_distanceResidual = mean.m_horizontalDistance - station.HorizontalDistanceTo(location);
    // A shot without a reduced angle keeps its distance residual but cannot become the reference.
    if (!IsSet(mean.m_reducedHorizontalAngle)) continue;
    observation.m_angleResidual = reference ? AngleResidual(*reference, station, observation) : 0.0;
    if (!reference) reference = &observation;
  }
}

}  // namespace corvane
