#pragma once

// What GeographicLib, independent of the program's own projections, says of places in UTM zone 32 on WGS 84.

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>

namespace corvane::test_zone32 {

inline constexpr double kCentralMeridian = 9;
inline constexpr double kFalseEasting = 500'000;

/// A grid position's latitude and longitude (degrees), the grid's convergence there (degrees) and its point scale.
struct Place {
  double latitude = 0;
  double longitude = 0;
  double convergence = 0;
  double pointScale = 0;
};

inline Place AtGrid(double easting, double northing) {
  Place place;
  GeographicLib::TransverseMercator::UTM().Reverse(kCentralMeridian, easting - kFalseEasting, northing, place.latitude,
                                                   place.longitude, place.convergence, place.pointScale);
  return place;
}

/// The factor that takes a distance at the ellipsoidal height down to the ellipsoid, over the Gaussian mean radius at
/// the latitude (degrees).
inline double ElevationFactor(double latitude, double height) {
  const GeographicLib::Ellipsoid& wgs84 = GeographicLib::Ellipsoid::WGS84();
  const double radius =
      std::sqrt(wgs84.MeridionalCurvatureRadius(latitude) * wgs84.TransverseCurvatureRadius(latitude));
  return radius / (radius + height);
}

}  // namespace corvane::test_zone32
