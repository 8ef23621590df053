#pragma once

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
};

}  // namespace converter
