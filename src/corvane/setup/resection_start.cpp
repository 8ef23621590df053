/*
 * Supplies the starting station that the least-squares iteration needs. EstimateStationPosition
 * gathers one ray for each usable point, tries a resection from the first three directions, and
 * falls back on two measured distances. EstimateStationElevation then works from that position and
 * takes the first point that yields a height.
 */
#include "corvane/setup/resection_start.h"

#include <algorithm>
#include <cmath>

#include "corvane/setup/grid_scaling.h"
#include "framework/angles.h"

namespace corvane {
namespace {

/// How far measured sides may fail to close a flat triangle, as an excess of the cosine over 1.
constexpr double kFlatTriangleSlack = 0.0001;

struct Ray {
  CLocation point;
  double circle;
  double distance;
};

const CShotData* FirstShot(const ResectionEngineDataV2& observation) {
  // The vector is local, but its elements point to the sets, so the returned shot does not die
  // with it.
  const std::vector<const CRepSet*> sets = observation.CountingSets();
  return sets.empty() ? nullptr : &sets.front()->m_foresightFace1;
}

std::vector<Ray> CollectRays(std::span<const ResectionEngineDataV2> observations) {
  std::vector<Ray> rays;
  for (const ResectionEngineDataV2& observation : observations) {
    const CShotData* shot = FirstShot(observation);
    const CLocation point = observation.GetLocation();
    // The distance is not checked, since the three-point solution needs directions alone.
    if (observation.m_useHorizontal && point.HasPosition() && shot && IsSet(shot->m_reducedHorizontalAngle))
      rays.push_back({point, shot->m_reducedHorizontalAngle, shot->m_horizontalDistance});
  }
  return rays;
}

/// The Snellius-Pothenot problem: the quadrilateral of station, A, B and C gives the angle at C, and the sine rule the
/// distance from there.
std::optional<CLocation> ResectThreePoints(const Ray& a, const Ray& b, const Ray& c) {
  const Inverse toA = b.point.InverseTo(a.point);
  const Inverse toC = b.point.InverseTo(c.point);
  const double alpha = SignedAngle(a.circle - b.circle);
  const double beta = SignedAngle(b.circle - c.circle);
  // The sine of beta is a divisor below, and vanishes when B and C lie in line with the station.
  if (!IsSet(toA.direction) || !IsSet(toC.direction) || std::abs(std::sin(beta)) < kOneArcSecond) return std::nullopt;

  // The angles of the quadrilateral add up to a full turn. With B 1 m north of the station, A 1 m
  // east of B and C 1 m west of it, alpha and beta are 45° and this comes to 90°, modulo a turn;
  // the angle at C is then 45° and the distance 1.414 m.
  const double anglesAtAandC = kTwoPi - (toA.direction - toC.direction + alpha + beta);
  const double sine = std::sin(anglesAtAandC);
  const double cosine = std::sin(alpha) * toC.distance / (std::sin(beta) * toA.distance) + std::cos(anglesAtAandC);
  // On the circle through A, B and C every position sees the same angles, so both terms vanish and
  // the angle at C is undefined.
  const bool onDangerCircle = std::hypot(sine, cosine) < kOneArcSecond;
  if (onDangerCircle) return std::nullopt;

  const double angleAtC = std::atan2(sine, cosine);
  // The angle at B is 180° less the other two, and has the same sine as their sum.
  const double distance = std::sin(beta + angleAtC) * toC.distance / std::sin(beta);
  return c.point.PointAtDirectionDistance(toC.direction - angleAtC + kPi, distance, false);
}

/// The cosine rule gives the angle at B, and the circle readings the side of the line.
std::optional<CLocation> IntersectTwoDistances(const Ray& a, const Ray& b, const GridScaling* scaling) {
  const Inverse toA = b.point.InverseTo(a.point);
  if (!IsSet(toA.direction) || b.distance <= 0) return std::nullopt;
  // The measured distances carry no grid scale yet, so the side between the points is brought to
  // ground length to match.
  const double base =
      scaling ? scaling->GridToGroundDistance(b.point, toA.distance, 0).value_or(toA.distance) : toA.distance;

  const double cosine = (b.distance * b.distance + base * base - a.distance * a.distance) / (2 * base * b.distance);
  if (std::abs(cosine) - 1 >= kFlatTriangleSlack) return std::nullopt;
  // Distances of 40 m and 60 m to points 100.004 m apart give a cosine of about 1.00003. That is
  // within the slack, but acos would return NaN without the clamp.
  const double angleAtB = std::acos(std::clamp(cosine, -1.0, 1.0));
  // If A reads clockwise of B, the station lies clockwise from the line B to A, so the angle is
  // subtracted; otherwise it is added.
  const double direction = SignedAngle(a.circle - b.circle) >= 0 ? toA.direction - angleAtB : toA.direction + angleAtB;
  return b.point.PointAtDirectionDistance(direction, b.distance, false);
}

double VerticalDistanceOf(const CShotData& shot, const CLocation& station, const CLocation& point) {
  if (IsSet(shot.m_verticalDistance)) return shot.m_verticalDistance;
  if (!point.HasPosition() || shot.m_reducedZenithAngle < kOneArcSecond) return kUnset;
  // Without a measured height difference the computed distance serves: 100 m at a zenith angle of
  // 88° gives 3.49 m.
  return station.HorizontalDistanceTo(point) / std::tan(shot.m_reducedZenithAngle);
}

}  // namespace

std::optional<CLocation> EstimateStationPosition(std::span<const ResectionEngineDataV2> observations,
                                                 const GridScaling* scaling) {
  std::vector<Ray> rays = CollectRays(observations);
  if (rays.size() >= 3) {
    if (const auto station = ResectThreePoints(rays[0], rays[1], rays[2])) return station;
  }
  // Rays without a distance served the resection but cannot be intersected.
  std::erase_if(rays, [](const Ray& ray) { return !IsSet(ray.distance); });
  return rays.size() >= 2 ? IntersectTwoDistances(rays[0], rays[1], scaling) : std::nullopt;
}

double EstimateStationElevation(std::span<const ResectionEngineDataV2> observations, const CLocation& station,
                                double instrumentHeight) {
  for (const ResectionEngineDataV2& observation : observations) {
    const CShotData* shot = FirstShot(observation);
    const CLocation point = observation.GetLocation();
    if (!observation.m_useVertical || !point.HasElevation() || !shot) continue;
    const double vertical = VerticalDistanceOf(*shot, station, point);
    // A point at 103 m, target 2 m, height difference 3.5 m and instrument 1.5 m put the station
    // at 103 - (1.5 + 3.5 - 2) = 100 m.
    if (IsSet(vertical))
      return point.z - (instrumentHeight + vertical - ZeroIfUnset(observation.m_target.GetTotalHeight()));
  }
  return kUnset;
}

}  // namespace corvane
