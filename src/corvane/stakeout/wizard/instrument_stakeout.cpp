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

/// A sight as the instrument reads it: the program adds the prism constant to what the instrument measures, so the
/// instrument reads the slope short of the true one by the constant, and the horizontal and vertical parts shrink with
/// it; then the setup's reduction of the horizontal part to the ground.
struct ReadSight {
  double horizontal = 0;
  double vertical = 0;
};

ReadSight AsTheInstrumentReads(double horizontal, double vertical, double prismConstant,
                               const StakeDistanceAdjustment& adjust) {
  const double trueSlope = std::hypot(horizontal, vertical);
  const double ratio = trueSlope > 0 ? (trueSlope - prismConstant) / trueSlope : 1;
  ReadSight read{.horizontal = horizontal * ratio, .vertical = vertical * ratio};
  if (adjust) read.horizontal = adjust(read.horizontal, read.vertical).value_or(read.horizontal);
  return read;
}

}  // namespace

SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design, double prismConstant,
                                 const StakeDistanceAdjustment& adjust) {
  SetOutValues values;
  if (!design.HasPosition()) return values;
  const Inverse inverse = station.occupied.InverseTo(design);
  const bool threeDimensional = GivesElevations(station) && design.HasElevation();
  // From mark to mark: the heights of the instrument and of the prism stay out, the prism constant does not.
  const ReadSight read = AsTheInstrumentReads(inverse.distance, threeDimensional ? design.z - station.occupied.z : 0,
                                              prismConstant, adjust);
  values.horizontalDistance = read.horizontal;
  if (threeDimensional) values.verticalDistance = read.vertical;
  values.horizontalAngle = std::abs(inverse.distance) < kOnStation
                               ? 0
                               : mod2PI(station.backsightCircle + station.backsightAzimuth - inverse.direction);
  return values;
}

CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                               const StakeDistanceAdjustment& adjust) {
  const SightToPrism sight = SightFrom(station, target);
  const ReadSight read = AsTheInstrumentReads(sight.horizontal, sight.vertical, prismConstant, adjust);

  CStakeoutData data;
  data.m_instrumentHeight = 0;
  data.m_reflectorHeight = 0;
  data.m_horizontalAngle = sight.horizontalAngle;
  data.m_horizontalDistance = read.horizontal;
  data.m_verticalDistance = read.vertical;
  data.m_stationEasting = station.occupied.x;
  data.m_stationNorthing = station.occupied.y;
  data.m_stationElevation = station.occupied.z;
  return data;
}

}  // namespace corvane
