#include "corvane/document/gps_offset_geometry.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/observation_reduction.h"
#include "framework/angles.h"
#include "instruments/shot_data.h"

namespace corvane {
namespace {

/// Reference points closer than this in plan give no intersection.
constexpr double kCoincidentReferences = 0.001;
/// How far two laser circles may fall short of touching and still be taken to touch.
constexpr double kCircleGapTolerance = 0.0001;
constexpr double kCosineTolerance = 1e-9;

}  // namespace

std::optional<LaserSight> ReduceLaserSight(const CCorvaneDoc& document, const CLocation& station, double direction,
                                           double zenith, double slopeDistance) {
  ObservationReduction reduction;
  reduction.m_prismKind = PrismType::Custom;
  reduction.m_prismConstant = 0;
  reduction.m_applyCurvature = false;
  reduction.m_scaling = document.GetCurrentSetup().GetGridScaling();
  reduction.m_station = station;
  CShotData shot;
  shot.m_horizontalAngle = direction;
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = slopeDistance;
  if (!reduction.ReduceObservation(shot) || !IsSet(shot.m_horizontalDistance)) return std::nullopt;
  return LaserSight{.horizontal = shot.m_horizontalDistance, .vertical = shot.m_verticalDistance};
}

double ElevationFrom(double elevation, double up, double down) {
  return IsSet(elevation) && IsSet(up) && IsSet(down) ? elevation + up - down : kUnset;
}

std::optional<std::array<CLocation, 2>> IntersectLaserCircles(const CLocation& first, const CLocation& second,
                                                              double firstRadius, double secondRadius) {
  const double distance = first.HorizontalDistanceTo(second);
  if (!IsSet(distance) || distance < kCoincidentReferences) return std::nullopt;
  if (distance - (firstRadius + secondRadius) > kCircleGapTolerance) return std::nullopt;
  // The law of cosines at the first point: the angle between the line to the second point and the line to a solution.
  const double cosine =
      (distance * distance + firstRadius * firstRadius - secondRadius * secondRadius) / (2 * distance * firstRadius);
  if (std::abs(cosine) > 1 + kCosineTolerance) return std::nullopt;
  const double spread = std::acos(std::clamp(cosine, -1.0, 1.0));
  const double towardsSecond = first.InverseTo(second).direction;
  return std::array{first.PointAtDirectionDistance(mod2PI(towardsSecond - spread), firstRadius, false),
                    first.PointAtDirectionDistance(mod2PI(towardsSecond + spread), firstRadius, false)};
}

}  // namespace corvane
