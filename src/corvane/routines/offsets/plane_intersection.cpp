#include "corvane/routines/offsets/plane_intersection.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kParallelTolerance = 0.001;
constexpr double kOnPlane = 1e-6;
constexpr int kMostSteps = 100;
constexpr double kLongestStep = 2000;
constexpr double kLongestBackwardStep = 5000;

PlaneVector Minus(const PlaneVector& a, const PlaneVector& b) {
  return {a.east - b.east, a.north - b.north, a.up - b.up};
}

PlaneVector Cross(const PlaneVector& a, const PlaneVector& b) {
  return {a.north * b.up - a.up * b.north, a.up * b.east - a.east * b.up, a.east * b.north - a.north * b.east};
}

double Dot(const PlaneVector& a, const PlaneVector& b) {
  return a.east * b.east + a.north * b.north + a.up * b.up;
}

double Length(const PlaneVector& a) {
  return std::sqrt(Dot(a, a));
}

}  // namespace

PlaneVector RayVector(double azimuth, double elevation, double distance) {
  return {std::sin(azimuth) * std::cos(elevation) * distance, std::cos(azimuth) * std::cos(elevation) * distance,
          std::sin(elevation) * distance};
}

bool AreParallel(const PlaneVector& first, const PlaneVector& second) {
  const double firstLength = Length(first);
  const double secondLength = Length(second);
  if (firstLength == 0 || secondLength == 0) return true;
  const auto agree = [](double a, double b) { return std::abs(std::abs(a) - std::abs(b)) <= kParallelTolerance; };
  return agree(first.east / firstLength, second.east / secondLength) &&
         agree(first.north / firstLength, second.north / secondLength) &&
         agree(first.up / firstLength, second.up / secondLength);
}

PlaneIntersection IntersectRayWithPlane(const PlaneVector& p1, const PlaneVector& p2, const PlaneVector& p3,
                                        double azimuth, double elevation, double& distance) {
  const PlaneVector u = Minus(p3, p1);
  const PlaneVector w = Minus(p2, p1);
  if (AreParallel(u, w)) return PlaneIntersection::NoPlane;
  const PlaneVector normal = Cross(u, w);
  const double constant = Dot(normal, p1);
  const double normalLength = Length(normal);
  const auto fromPlane = [&](double s) {
    return (Dot(normal, RayVector(azimuth, elevation, s)) - constant) / normalLength;
  };

  double s = distance;
  double d = fromPlane(s);
  double limit = kLongestStep;
  bool backwards = false;
  for (int step = 1; step < kMostSteps;) {
    if (std::abs(d) > limit) {
      if (backwards) return PlaneIntersection::NoConvergence;
      backwards = true;
      limit = kLongestBackwardStep;
      continue;
    }
    if (std::abs(d) <= kOnPlane && s > 0) {
      distance = s;
      return PlaneIntersection::Found;
    }
    s = backwards ? s + d : s - d;
    ++step;
    d = fromPlane(s);
  }
  return PlaneIntersection::NoConvergence;
}

CLocation ShotLocation(const CShotData& shot, const CLocation& station, double instrumentHeight, double targetHeight,
                       double direction, bool horizontalOnly) {
  CLocation location = station.PointAtDirectionDistance(direction, shot.m_horizontalDistance, /*keepElevation=*/false);
  location.z = horizontalOnly || !station.HasElevation()
                   ? kUnset
                   : station.z + instrumentHeight + shot.m_verticalDistance - targetHeight;
  return location;
}

PlaneVector RelativeToInstrument(const CLocation& location, const CLocation& station, double instrumentHeight) {
  return {location.x - station.x, location.y - station.y, location.z - (station.z + instrumentHeight)};
}

}  // namespace corvane
