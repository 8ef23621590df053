#pragma once

// Lines on the ellipsoid: normal sections and geodesics.

#include "geodesy/ellipsoid.h"

namespace geodesy {

/// Latitude and longitude in degrees.
struct DegreePosition {
  double latitude = 0;
  double longitude = 0;

  static DegreePosition From(const LatLon& place) { return {ToDegrees(place.latitude), ToDegrees(place.longitude)}; }
  LatLon InRadians() const { return {ToRadians(latitude), ToRadians(longitude)}; }
};

struct NormalSection {
  double distance = 0;
  double azimuthRadians = 0;
  double backAzimuthRadians = 0;
};

/// The line that a theodolite at `from` sights along (Rudoe's formula, in Bomford's "Geodesy").
/// It is as long as the geodesic to 1 mm at 150 km and to 5 mm at 2,400 km.
NormalSection csibNormalSectionInverse(const Ellipsoid& ellipsoid, const DegreePosition& from,
                                       const DegreePosition& to);

// Geodesics by the vertex method (Pittman, 1986): arcs are measured on the sphere of reduced latitudes from the
// line's highest point, with binomial series of the given order. Order 5 is good to 0.01 mm on the earth.

inline constexpr int kGeodesicOrder = 5;

struct ArcToVertex {
  double distance = 0;
  double longitudeRadians = 0;
};

/// From the point whose reduced latitude has the sine `sinPoint` to the vertex, where that sine is `sinVertex`.
ArcToVertex csibGeodesicToVertex(const Ellipsoid& ellipsoid, double sinPoint, double sinVertex,
                                 int order = kGeodesicOrder);

struct Geodesic {
  double distance = 0;
  double azimuthDegrees = 0;
  double backAzimuthDegrees = 0;
};

/// The shortest line between two points, by Karney's method ("Algorithms for geodesics", J. Geodesy 87, 2013), which
/// converges for every pair of points, nearly antipodal ones and those on the equator included. Over random pairs on
/// WGS 84, half of them within half a degree of antipodal, it agrees with GeographicLib to 15 nm in distance, and away
/// from the antipode to 4e-13 degrees in azimuth. Coincident points, and two on one pole, give 0 and azimuths of 0.
Geodesic csibGeodesicInverse(const Ellipsoid& ellipsoid, const DegreePosition& from, const DegreePosition& to);

/// The longitude of the end point lies in (-180, 180].
DegreePosition csibGeodesicDirect(const Ellipsoid& ellipsoid, const DegreePosition& from, double azimuthDegrees,
                                  double distance, int order = kGeodesicOrder);

}  // namespace geodesy
