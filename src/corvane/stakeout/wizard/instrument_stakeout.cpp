#include "corvane/stakeout/wizard/instrument_stakeout.h"

#include <cmath>

#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kOnStation = 0.001;

}  // namespace

SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design, double prismConstant) {
  SetOutValues values;
  if (!design.HasPosition()) return values;
  const Inverse inverse = station.occupied.InverseTo(design);
  values.horizontalDistance = inverse.distance;
  if (GivesElevations(station) && design.HasElevation()) {
    const double slope = station.occupied.SlopeDistanceTo(design) + prismConstant;
    const double vertical = std::atan2(design.z - station.occupied.z, inverse.distance);
    values.horizontalDistance = std::cos(vertical) * slope;
    values.verticalDistance = std::sin(vertical) * slope;
  }
  values.horizontalAngle = std::abs(values.horizontalDistance) < kOnStation
                               ? 0
                               : mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction);
  return values;
}

CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                               const StakeDistanceAdjustment& adjust) {
  const double instrumentHeight = ZeroIfUnset(station.instrumentHeight);
  const double targetHeight = ZeroIfUnset(station.targetHeight);
  const bool stationElevation = GivesElevations(station);
  const bool targetElevation = target.HasElevation();
  CLocation axis = station.occupied;
  CLocation prism = target;
  // Where one elevation is missing the other's ground stands in for it; without either both stand at 0.
  const double stationGround = stationElevation ? station.occupied.z : targetElevation ? target.z : 0;
  const double targetGround = targetElevation ? target.z : stationGround;
  axis.z = stationGround + instrumentHeight;
  prism.z = targetGround + targetHeight;

  const Inverse inverse = axis.InverseTo(prism);
  const double rise = prism.z - axis.z;
  const double vertical = std::atan2(rise, inverse.distance);
  const double slope = std::hypot(inverse.distance, rise) - prismConstant;
  double horizontal = std::cos(vertical) * slope;
  const double height = std::sin(vertical) * slope;
  if (adjust) horizontal = adjust(horizontal, height).value_or(horizontal);

  CStakeoutData data;
  data.m_instrumentHeight = 0;
  data.m_reflectorHeight = 0;
  data.m_horizontalAngle = mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction);
  data.m_horizontalDistance = horizontal;
  data.m_verticalDistance = height;
  data.m_stationEasting = station.occupied.x;
  data.m_stationNorthing = station.occupied.y;
  data.m_stationElevation = station.occupied.z;
  return data;
}

}  // namespace corvane
