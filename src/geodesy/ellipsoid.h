#pragma once

#include <optional>

#include "geodesy/cartesian.h"
#include "geodesy/positions.h"
#include "geodesy/status.h"

namespace geodesy {

/// An ellipsoid of revolution, given by its semi-axes in metres. Latitudes are in radians.
struct Ellipsoid {
  double a = 0;
  double b = 0;

  static constexpr Ellipsoid FromInverseFlattening(double semiMajorAxis, double inverseFlattening) {
    return {semiMajorAxis, semiMajorAxis - semiMajorAxis / inverseFlattening};
  }

  bool IsValid() const;
  constexpr double Flattening() const { return (a - b) / a; }
  constexpr double EccentricitySquared() const { return (a - b) * (a + b) / (a * a); }
  constexpr double SecondEccentricitySquared() const { return (a - b) * (a + b) / (b * b); }
  double Eccentricity() const;

  double MeridianRadius(double latitude) const;
  double PrimeVerticalRadius(double latitude) const;
  /// The geometric mean of the two radii above.
  double MeanRadius(double latitude) const;
  /// The distance from the axis.
  double ParallelRadius(double latitude) const;

  /// ψ = asinh(tan φ) - e·atanh(e·sin φ), on which all conformal projections rest.
  double IsometricLatitude(double latitude) const;
  /// Empty when the iteration does not settle.
  std::optional<double> LatitudeFromIsometric(double isometric) const;

  Vector3 ToCartesian(const LatLon& place, double height) const;

  bool operator==(const Ellipsoid&) const = default;
};

inline constexpr Ellipsoid kWgs84{6378137.0, 6356752.3142};

/// Fails for a position without an ellipsoidal height.
Result<Vector3> csibGeodeticToCartesian(const Ellipsoid& ellipsoid, const tGeodeticPosition& position);

/// The result has an ellipsoidal height and no elevation.
Result<tGeodeticPosition> csibCartesianToGeodetic(const Ellipsoid& ellipsoid, const Vector3& point);

struct RadiiOfCurvature {
  double meridian = 0;
  double primeVertical = 0;
  double inAzimuth = 0;
};

RadiiOfCurvature csibGetRadiiOfCurvature(const Ellipsoid& ellipsoid, double latitudeDegrees, double azimuthDegrees);

/// atan2 in [0, 2π).
double csibAtan2Positive(double y, double x);

/// The latitude on a sphere that has the isometric latitude `isometric`.
double Gudermannian(double isometric);
double InverseGudermannian(double latitude);

}  // namespace geodesy
