/*
 * Locates both prisms from the station and extends the line through them to the tip of the pole,
 * leaving the results unset when it fails.
 */
#include "corvane/document/dual_prism_solution.h"

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

constexpr double kLeastPrismSpacingMetres = 0.1;

/// With its height above the station's mark for an elevation, so that the pole's slope is known in a 2D job too.
CLocation LocatePrism(const OrientedStation& station, const DualPrismOffsetSolution::Prism& prism) {
  CShotData shot = ShotFromRepetitionObservation(*prism.observation);
  if (!station.GetCorrections(prism.target).ReduceObservation(shot)) return CLocation::InitNull();
  return station.Locate(shot, 0).WithElevation(station.GetInstrumentHeight() + shot.m_verticalDistance);
}

}  // namespace

bool DualPrismOffsetSolution::Compute(const OrientedStation& station, const Prism& a, const Prism& b,
                                      DualPrismFlags known) {
  *this = {};
  if (!a.observation || !a.target || !b.observation || !b.target) {
    m_status = Status::InputMissing;
    return false;
  }
  const bool isAKnown = known.testFlag(DualPrismFlag::PrismAHeightKnown);
  // Exactly one prism must be named as known; naming both or neither fails with the status still
  // None.
  if (isAKnown == known.testFlag(DualPrismFlag::PrismBHeightKnown)) return false;

  const CLocation first = LocatePrism(station, a);
  const CLocation second = LocatePrism(station, b);
  if (!first.HasPosition() || !second.HasPosition()) return false;
  const double spacing = first.SlopeDistanceTo(second);
  if (spacing < kLeastPrismSpacingMetres) {
    m_status = Status::PrismsTooClose;
    return false;
  }

  // Measured from prism A in either case. With prisms 0.5 apart, a height of 2.0 at A, or of 1.5
  // at B, gives 2.0, and the factor 2.0 / 0.5 = 4 carries the line past B to the tip.
  const double firstToTip = isAKnown ? GetTargetHeightOrZero(a.target) : GetTargetHeightOrZero(b.target) + spacing;
  const auto onDatum = [&station](const CLocation& location) {
    // Until here the elevations are heights above the station's mark; a station without elevations
    // leaves them unset.
    return location.WithElevation(station.CarriesElevations() ? station.location.z + location.z : kUnset);
  };
  m_prismA = onDatum(first);
  m_prismB = onDatum(second);
  m_tip = onDatum(Interpolate(first, second, firstToTip / spacing));
  return true;
}

}  // namespace corvane
