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

CStakeoutData BuildInstrumentStakeoutData(const StakeStation& station, const CLocation& design) {
  CStakeoutData data;
  const StakeTurnValues turn = ComputeStakeTurnValues(station, design);
  data.m_instrumentHeight = station.instrumentHeight;
  data.m_reflectorHeight = station.targetHeight;
  data.m_horizontalAngle = turn.horizontalAngle;
  data.m_horizontalDistance = turn.horizontalDistance;
  data.m_verticalDistance = turn.verticalDistance;
  data.m_stationEasting = station.occupied.x;
  data.m_stationNorthing = station.occupied.y;
  data.m_stationElevation = station.occupied.z;
  return data;
}

}  // namespace corvane
