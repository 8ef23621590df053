/*
 * Turns a design location into instrument readings, and a measured shot back into a rod position
 * and directions for moving the rod. The turn values come first, to aim the instrument; the
 * reduced shot then goes to ComputePointStakeGuidance, which uses LocateShotRod for the measured
 * position. Both ways share one conversion between circle readings and grid directions and one
 * test for elevations, so they must change together. Nothing is kept between calls.
 */
#include "corvane/stakeout/wizard/stake_measurement.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "instruments/shot_data.h"

namespace corvane {
namespace {

/// Below this a design location is the station itself, and there is no direction to turn to.
constexpr double kOnStation = 0.001;
/// The foot of the design location on the line of sight lies ahead while its direction is within this of the sight.
constexpr double kAheadOfStation = kPi / 8;
constexpr double kHoursPerTurn = 12;

// Readings grow clockwise and directions counter-clockwise, so their sum is constant for a setup.
// With a backsight circle of 0 and an azimuth of π/2, direction 0 reads π/2.
double CircleReadingOf(const StakeStation& station, double direction) {
  return mod2PI(station.backsightCircle + station.backsightAzimuth - direction);
}

// The same sum solved for the direction, which makes it the inverse of CircleReadingOf.
double DirectionOfReading(const StakeStation& station, double reading) {
  return mod2PI(station.backsightAzimuth + station.backsightCircle - reading);
}

/// a − b folded into 0..π.
double Separation(double a, double b) {
  // For 6.2 and 0.1 the difference is 6.1, more than π, and folds to about 0.183.
  const double difference = mod2PI(a - b);
  return difference > kPi ? kTwoPi - difference : difference;
}

}  // namespace

bool GivesElevations(const StakeStation& station) {
  return !station.horizontalOnly && station.occupied.HasElevation();
}

StakeTurnValues ComputeStakeTurnValues(const StakeStation& station, const CLocation& design) {
  if (!design.HasPosition()) return {};
  const bool vertical = GivesElevations(station) && design.HasElevation();
  const Inverse3D inverse = station.occupied.InverseTo3D(design);
  StakeTurnValues values;
  values.horizontalDistance = inverse.distance;
  values.verticalDistance = vertical ? inverse.dElevation : kUnset;
  const bool onStation = std::abs(inverse.distance) < kOnStation;
  // A zenith of 0 also marks that none was computed; ComputeSightedTurnValues tests for it.
  values.zenith = 0;
  if (!onStation && vertical) {
    // From the instrument's axis to the prism, while verticalDistance stays from mark to mark. A
    // target height of 2.0, a difference of 1.0 and an instrument height of 1.5 give a rise of
    // 1.5; over 1.5 horizontally the zenith is π/4.
    const double rise = ZeroIfUnset(station.targetHeight) + inverse.dElevation - ZeroIfUnset(station.instrumentHeight);
    values.zenith = kHalfPi - std::atan2(rise, inverse.distance);
  }
  values.horizontalAngle = onStation ? 0 : CircleReadingOf(station, inverse.direction);
  return values;
}

StakeTurnValues ComputeSightedTurnValues(const CurrentSetup& setup, const StakeStation& station,
                                         const CLocation& design) {
  StakeTurnValues values = ComputeStakeTurnValues(station, design);
  if (!IsSet(values.verticalDistance) || values.zenith == 0) return values;
  const double rise =
      ZeroIfUnset(station.targetHeight) + values.verticalDistance - ZeroIfUnset(station.instrumentHeight);
  const double zenith = setup.SightedZenith(values.horizontalDistance, values.verticalDistance, rise);
  // When the setup gives no zenith, the plane one computed above stands.
  if (IsSet(zenith)) values.zenith = zenith;
  return values;
}

CLocation LocateShotRod(const StakeStation& station, const CShotData& shot) {
  if (!IsSet(shot.m_reducedSlopeDistance) || shot.m_reducedSlopeDistance <= 0) return CLocation::InitNull();
  const double sight = DirectionOfReading(station, shot.m_reducedHorizontalAngle);
  if (!GivesElevations(station))
    return station.occupied.PointAtDirectionDistance(sight, shot.m_horizontalDistance, false);
  // The heights enter with the opposite signs to the rise in ComputeStakeTurnValues: 1.5 + 1.5 -
  // 2.0 gives back the ground difference of 1.0.
  const double rise =
      ZeroIfUnset(station.instrumentHeight) + shot.m_verticalDistance - ZeroIfUnset(station.targetHeight);
  return station.occupied.PointAtDirectionDistanceHeight(sight, shot.m_horizontalDistance, rise);
}

std::optional<PointStakeGuidance> ComputePointStakeGuidance(const StakeStation& station, const CLocation& design,
                                                            const CShotData& shot, bool reversed) {
  if (!IsSet(shot.m_reducedSlopeDistance) || shot.m_reducedSlopeDistance <= 0 || !design.HasPosition()) {
    return std::nullopt;
  }
  PointStakeGuidance guidance;
  const double sight = DirectionOfReading(station, shot.m_reducedHorizontalAngle);
  // The foot is where the line of sight meets its perpendicular through the design location; if
  // there is no intersection, the station takes its place.
  const CLocation foot =
      IntersectDirections(station.occupied, design, sight, mod2PI(sight + kHalfPi)).value_or(station.occupied);
  const Inverse toFoot = station.occupied.InverseTo(foot);
  const double footDistance = std::abs(toFoot.distance) < kOnStation ? 0 : toFoot.distance;
  // The foot lies on the line of sight, so its direction differs from the sight by about 0 or
  // about π, and the limit only has to tell these apart.
  guidance.footBehind = footDistance > 0 && Separation(sight, toFoot.direction) > kAheadOfStation;
  // With the rod at 10, a foot 8 ahead gives 2, and a foot 3 behind gives 13.
  guidance.inOut =
      guidance.footBehind ? shot.m_horizontalDistance + footDistance : shot.m_horizontalDistance - footDistance;

  guidance.leftRight = foot.HorizontalDistanceTo(design);
  const double designReading = CircleReadingOf(station, station.occupied.InverseTo(design).direction);
  // Readings grow clockwise, so a design reading less than half a turn further on lies to the
  // right, also across zero: 0.1 against 6.2 gives about 0.183.
  guidance.right = mod2PI(designReading - shot.m_reducedHorizontalAngle) < kPi;
  if (reversed) guidance.right = !guidance.right;

  guidance.measured = LocateShotRod(station, shot);
  if (GivesElevations(station)) {
    guidance.measuredElevation = guidance.measured.z;
    if (design.HasElevation()) guidance.cutFill = guidance.measuredElevation - design.z;
  }
  return guidance;
}

int ClockHourOfDesign(const CLocation& rod, const CLocation& station, const CLocation& design) {
  const double clockwise = mod2PI(rod.InverseTo(station).direction - rod.InverseTo(design).direction);
  // Rounds to the nearest hour: a quarter turn clockwise gives 3, and from 11.5 hours on the
  // result is 12, not 0.
  return static_cast<int>(std::floor(clockwise / (kTwoPi / kHoursPerTurn) + 0.5));
}

}  // namespace corvane
