#include "corvane/routines/offsets/plane_intersection.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

constexpr double kParallelTolerance = 0.001;
/// A sight closer than this cosine to the plane (about 0.006 arc-seconds) runs along it and meets it nowhere.
constexpr double kLeastCosine = 1e-12;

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
  const double lengths = Length(first) * Length(second);
  if (lengths == 0) return true;
  // The sine of the angle between them: a vector mirrored across an axis agrees with the other in every component's
  // size and still points another way.
  return Length(Cross(first, second)) / lengths <= kParallelTolerance;
}

PlaneIntersection IntersectRayWithPlane(const PlaneVector& p1, const PlaneVector& p2, const PlaneVector& p3,
                                        double azimuth, double elevation, double& distance) {
  const PlaneVector u = Minus(p3, p1);
  const PlaneVector w = Minus(p2, p1);
  if (AreParallel(u, w)) return PlaneIntersection::NoPlane;
  const PlaneVector normal = Cross(u, w);
  const double normalLength = Length(normal);
  // The plane holds X with n̂·X = k / |n|; the sight is s·r̂ from the instrument, so s = (k / |n|) / (n̂·r̂).
  const double distanceToPlane = Dot(normal, p1) / normalLength;
  const double cosine = Dot(normal, RayVector(azimuth, elevation, 1)) / normalLength;
  if (std::abs(cosine) < kLeastCosine) return PlaneIntersection::NoConvergence;
  const double s = distanceToPlane / cosine;
  if (!(s > 0)) return PlaneIntersection::NoConvergence;
  distance = s;
  return PlaneIntersection::Found;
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
