/*
 * Computes radii of curvature, isometric latitudes and conversions between geodetic and cartesian
 * coordinates on an ellipsoid of revolution. The closed formulas build on the prime vertical
 * radius and the squared eccentricity. The two inverse conversions have no such formula here and
 * repeat a fixed-point step until the latitude changes by less than the shared tolerance. If that
 * never happens, one returns an empty optional and the other a status.
 */
#include "geodesy/ellipsoid.h"

#include <cmath>

namespace geodesy {
namespace {

// Each round of either iteration gains a factor of e², so the earth needs seven or eight.
constexpr int kMaxIsometricRounds = 30;
constexpr int kMaxCartesianRounds = 100;

}  // namespace

// Comparisons with NaN are false, so NaN axes fail. A sphere passes, and the squared eccentricity
// of a valid ellipsoid lies from 0 to below 1.
bool Ellipsoid::IsValid() const {
  return std::isfinite(a) && b > 0 && b <= a;
}

double Ellipsoid::Eccentricity() const {
  return std::sqrt(EccentricitySquared());
}

double Ellipsoid::PrimeVerticalRadius(double latitude) const {
  return a / std::sqrt(1 - EccentricitySquared() * Square(std::sin(latitude)));
}

// With N = a/w and w² = 1 - e²·sin²φ, the product N·(N·b/a²)² equals the usual a(1 - e²)/w³.
double Ellipsoid::MeridianRadius(double latitude) const {
  const double primeVertical = PrimeVerticalRadius(latitude);
  return primeVertical * Square(primeVertical * b / (a * a));
}

double Ellipsoid::MeanRadius(double latitude) const {
  return b / (1 - EccentricitySquared() * Square(std::sin(latitude)));
}

double Ellipsoid::ParallelRadius(double latitude) const {
  return PrimeVerticalRadius(latitude) * std::cos(latitude);
}

double Ellipsoid::IsometricLatitude(double latitude) const {
  const double e = Eccentricity();
  return InverseGudermannian(latitude) - e * std::atanh(e * std::sin(latitude));
}

// Solves φ = gd(ψ + e·atanh(e·sin φ)), starting from the latitude on a sphere. A NaN never meets
// the tolerance and so ends as empty.
std::optional<double> Ellipsoid::LatitudeFromIsometric(double isometric) const {
  const double e = Eccentricity();
  double latitude = Gudermannian(isometric);
  for (int round = 0; round < kMaxIsometricRounds; ++round) {
    const double next = Gudermannian(isometric + e * std::atanh(e * std::sin(latitude)));
    if (std::abs(next - latitude) < kAngleToleranceRadians) return next;
    latitude = next;
  }
  return std::nullopt;
}

Vector3 Ellipsoid::ToCartesian(const LatLon& place, double height) const {
  const double radius = PrimeVerticalRadius(place.latitude);
  const double fromAxis = (radius + height) * std::cos(place.latitude);
  return {fromAxis * std::cos(place.longitude), fromAxis * std::sin(place.longitude),
          (radius * (1 - EccentricitySquared()) + height) * std::sin(place.latitude)};
}

Result<Vector3> csibGeodeticToCartesian(const Ellipsoid& ellipsoid, const tGeodeticPosition& position) {
  if (!position.height) return Status::CartesianNeedsHeight;
  return ellipsoid.ToCartesian(position.Place(), *position.height);
}

// The first latitude is already exact for a point on the surface; the rounds correct it for
// height. The height follows from p·cos φ + z·sin φ = h + a²/N, where p is the distance from the
// axis. The earth's centre comes out as latitude 0 and height -a.
Result<tGeodeticPosition> csibCartesianToGeodetic(const Ellipsoid& ellipsoid, const Vector3& point) {
  const double e2 = ellipsoid.EccentricitySquared();
  const double fromAxis = std::hypot(point.x, point.y);
  double latitude = std::atan2(point.z, fromAxis * (1 - e2));
  for (int round = 0; round < kMaxCartesianRounds; ++round) {
    const double previous = latitude;
    latitude = std::atan2(point.z + e2 * ellipsoid.PrimeVerticalRadius(previous) * std::sin(previous), fromAxis);
    if (std::abs(latitude - previous) < kAngleToleranceRadians) {
      // Measured along the normal, which is as well conditioned at the equator as at the poles.
      const double height = fromAxis * std::cos(latitude) + point.z * std::sin(latitude) -
                            Square(ellipsoid.a) / ellipsoid.PrimeVerticalRadius(latitude);
      // On the axis every longitude fits, so 0 is chosen.
      return tGeodeticPosition{latitude, fromAxis == 0 ? 0 : std::atan2(point.y, point.x), height};
    }
  }
  return Status::CartesianNoConvergence;
}

// Takes degrees, unlike the members it calls. The last radius follows Euler's formula: azimuth 0
// gives the meridian radius, and 90° the prime vertical one.
RadiiOfCurvature csibGetRadiiOfCurvature(const Ellipsoid& ellipsoid, double latitudeDegrees, double azimuthDegrees) {
  const double meridian = ellipsoid.MeridianRadius(ToRadians(latitudeDegrees));
  const double primeVertical = ellipsoid.PrimeVerticalRadius(ToRadians(latitudeDegrees));
  const double azimuth = ToRadians(azimuthDegrees);
  return {meridian, primeVertical,
          1 / (Square(std::cos(azimuth)) / meridian + Square(std::sin(azimuth)) / primeVertical)};
}

double csibAtan2Positive(double y, double x) {
  // Signed zeros would otherwise matter: atan2(0, -0.0) is π.
  if (x == 0 && y == 0) return 0;
  const double angle = PositiveAngle(std::atan2(y, x));
  // A tiny negative angle plus 2π can round to 2π itself, which lies outside the half-open range.
  return angle < kTwoPi ? angle : 0;
}

double Gudermannian(double isometric) {
  return std::atan(std::sinh(isometric));
}

double InverseGudermannian(double latitude) {
  return std::asinh(std::tan(latitude));
}

}  // namespace geodesy
