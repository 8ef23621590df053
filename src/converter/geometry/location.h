#pragma once

#include <cmath>

#include "converter/namespace.h"
#include "platform/unset.h"

namespace converter {

/// A plane position with an elevation, in metres. Unlike the field program's location it starts at (0, 0) with no
/// elevation, which is where the writers begin a polyline or an alignment that has no start point.
struct CLocation {
  double easting = 0;
  double northing = 0;
  double elevation = kUnset;

  [[nodiscard]] bool IsSet2D() const { return IsSet(easting) && IsSet(northing); }
  [[nodiscard]] bool IsSet2DOnly() const { return IsSet2D() && !IsSet(elevation); }
  [[nodiscard]] bool IsSet3D() const { return IsSet2D() && IsSet(elevation); }

  void Assign(double east, double north, double height) {
    easting = east;
    northing = north;
    elevation = height;
  }

  /// The position `distance` metres away along a direction counter-clockwise from grid east, at this elevation.
  [[nodiscard]] CLocation PointAtDirectionDistance(double direction, double distance) const {
    return {easting + distance * std::cos(direction), northing + distance * std::sin(direction), elevation};
  }
  /// The horizontal distance to the other position, and the direction to it in (-π, π], 0 when they coincide.
  void InverseTo(const CLocation& other, double& distance, double& direction) const {
    distance = std::hypot(other.easting - easting, other.northing - northing);
    direction = std::atan2(other.northing - northing, other.easting - easting);
  }
};

}  // namespace converter
