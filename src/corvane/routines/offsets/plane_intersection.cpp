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
