#pragma once

#include <numbers>
#include <optional>

namespace geodesy {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kRadiansPerDegree = kPi / 180;
inline constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600;

/// Iterations stop at these differences, which lie safely above the rounding of a double.
inline constexpr double kAngleToleranceRadians = 1e-13;
inline constexpr double kLengthToleranceMetres = 1e-7;

constexpr double ToRadians(double degrees) {
  return degrees * kRadiansPerDegree;
}
constexpr double ToDegrees(double radians) {
  return radians / kRadiansPerDegree;
}
constexpr double Square(double value) {
  return value * value;
}

/// Brings a longitude, or a difference of two, that is less than a turn out into [-π, π].
constexpr double FoldLongitude(double longitude) {
  if (longitude > kPi) return longitude - kTwoPi;
  if (longitude < -kPi) return longitude + kTwoPi;
  return longitude;
}

/// Turns an angle of [-2π, 0) into the same direction in [0, 2π).
constexpr double PositiveAngle(double angle) {
  return angle < 0 ? angle + kTwoPi : angle;
}

/// Radians, north and east positive.
struct LatLon {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const LatLon&) const = default;
};

/// Metres.
struct GridPoint {
  double northing = 0;
  double easting = 0;

  GridPoint operator+(const GridPoint& other) const { return {northing + other.northing, easting + other.easting}; }
  GridPoint operator-(const GridPoint& other) const { return {northing - other.northing, easting - other.easting}; }
  GridPoint operator*(double factor) const { return {northing * factor, easting * factor}; }
  bool operator==(const GridPoint&) const = default;
};

/// A place on an ellipsoid. `height` is above the ellipsoid and `elevation` above the geoid, in metres.
struct tGeodeticPosition {
  double latitude = 0;
  double longitude = 0;
  std::optional<double> height = {};
  std::optional<double> elevation = {};

  LatLon Place() const { return {latitude, longitude}; }
};

/// A place on a grid, counted from the projection's origin: the false northing and easting are not included.
struct tGridPosition {
  double northing = 0;
  double easting = 0;
  std::optional<double> height = {};
  std::optional<double> elevation = {};

  GridPoint Point() const { return {northing, easting}; }
};

}  // namespace geodesy
