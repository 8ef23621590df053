#include "corvane/stakeout/wizard/instrument_stakeout.h"

#include <cmath>

#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kOnStation = 0.001;

/// From the instrument's axis to the prism on the target: the circle reading, and the horizontal and vertical
/// distance. A missing elevation of the station or of the target is the other's ground; without either both stand at 0.
struct SightToPrism {
  double horizontalAngle = 0;
  double horizontal = 0;
  double vertical = 0;
};

SightToPrism SightFrom(const StakeStation& station, const CLocation& target) {
  const bool stationElevation = GivesElevations(station);
  const bool targetElevation = target.HasElevation();
  const double stationGround = stationElevation ? station.occupied.z : targetElevation ? target.z : 0;
  const double targetGround = targetElevation ? target.z : stationGround;
  const double axis = stationGround + ZeroIfUnset(station.instrumentHeight);
  const double prism = targetGround + ZeroIfUnset(station.targetHeight);
  const Inverse inverse = station.occupied.InverseTo(target);
  return {.horizontalAngle = mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction),
          .horizontal = inverse.distance,
          .vertical = prism - axis};
}

}  // namespace

SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design,
                                 const StakeDistanceAdjustment& adjust) {
  SetOutValues values;
  if (!design.HasPosition()) return values;
  const SightToPrism sight = SightFrom(station, design);
  values.horizontalDistance =
      adjust ? adjust(sight.horizontal, sight.vertical).value_or(sight.horizontal) : sight.horizontal;
  if (GivesElevations(station) && design.HasElevation()) values.verticalDistance = sight.vertical;
  values.horizontalAngle = std::abs(sight.horizontal) < kOnStation ? 0 : sight.horizontalAngle;
  return values;
}

CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                               const StakeDistanceAdjustment& adjust) {
  const SightToPrism sight = SightFrom(station, target);
  // The instrument reads the slope distance short of the true one by the constant, which the program adds back.
  const double trueSlope = std::hypot(sight.horizontal, sight.vertical);
  const double ratio = trueSlope > 0 ? (trueSlope - prismConstant) / trueSlope : 1;
  double horizontal = sight.horizontal * ratio;
  const double height = sight.vertical * ratio;
  if (adjust) horizontal = adjust(horizontal, height).value_or(horizontal);

  CStakeoutData data;
  data.m_instrumentHeight = 0;
  data.m_reflectorHeight = 0;
  data.m_horizontalAngle = sight.horizontalAngle;
  data.m_horizontalDistance = horizontal;
  data.m_verticalDistance = height;
  data.m_stationEasting = station.occupied.x;
  data.m_stationNorthing = station.occupied.y;
  data.m_stationElevation = station.occupied.z;
  return data;
}

}  // namespace corvane
