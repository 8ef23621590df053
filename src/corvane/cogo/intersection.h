#pragma once

// Intersections from two known points: of two directions, of a direction and a distance, and of two distances.

#include <vector>

#include "corvane/core/location.h"

namespace corvane {

/// What is known from one of the two points: the direction of a line through it, or the distance to the new point.
struct IntersectionSide {
  enum class Kind { Direction, Distance };

  CLocation point;
  Kind kind = Kind::Direction;
  double direction = kUnset;  ///< Radians counter-clockwise from grid east.
  /// A direction's line runs this far to the right of the point, parallel to the direction; left is negative.
  double offset = 0.0;
  double distance = kUnset;  ///< Metres, horizontal.
};

/// The points where the two sides meet, without elevations: none, one, or two where a circle is cut twice.
///
/// Two solutions come in a fixed order, so that the surveyor can name the one wanted: of a direction and a circle, the
/// nearer one along the direction first; of two circles, the one to the left of the line from the first point to the
/// second first.
[[nodiscard]] std::vector<CLocation> Intersect(const IntersectionSide& first, const IntersectionSide& second);

}  // namespace corvane
