#pragma once

#include "corvane/core/location.h"
#include "instruments/shot_data.h"

namespace corvane {

/// A vector in metres: x east, y north, z up.
struct PlaneVector {
  double east = 0;
  double north = 0;
  double up = 0;
};

/// The sight of length `distance` along `azimuth` (radians clockwise from north) at `elevation` above the horizon.
[[nodiscard]] PlaneVector RayVector(double azimuth, double elevation, double distance);

/// Whether the two point the same way or opposite ways, within an angle whose sine is 0.001. A vector of no length is
/// parallel to any.
[[nodiscard]] bool AreParallel(const PlaneVector& first, const PlaneVector& second);

enum class PlaneIntersection {
  Found,
  NoPlane,        ///< the three points lie on one line
  NoConvergence,  ///< the sight runs along the plane, or meets it only behind the instrument
};

/// Where a sight from the instrument meets the plane through three points given relative to the instrument, solved
/// directly however obliquely it meets it. On success `distance` holds the slope distance along the sight; the
/// distance passed in is not used.
[[nodiscard]] PlaneIntersection IntersectRayWithPlane(const PlaneVector& p1, const PlaneVector& p2,
                                                      const PlaneVector& p3, double azimuth, double elevation,
                                                      double& distance);

/// Where a reduced shot puts its target: the station moved along `direction` (radians counter-clockwise from east) by
/// the shot's horizontal distance, at the station's elevation plus the instrument height plus the vertical distance
/// less the target height. Without elevations when `horizontalOnly`.
[[nodiscard]] CLocation ShotLocation(const CShotData& shot, const CLocation& station, double instrumentHeight,
                                     double targetHeight, double direction, bool horizontalOnly);

/// The location relative to the instrument's centre.
[[nodiscard]] PlaneVector RelativeToInstrument(const CLocation& location, const CLocation& station,
                                               double instrumentHeight);

}  // namespace corvane
