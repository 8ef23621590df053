#pragma once

#include <array>
#include <optional>

#include "corvane/core/location.h"

// The geometry of GNSS offset points: a rangefinder's sight from a point of known position, reduced on the job's grid
// as the offset routine shows it and as the job recomputes the stored point. Metres and radians; directions
// counter-clockwise from grid east.

namespace corvane {

class CCorvaneDoc;

/// A level-referenced sight of the rangefinder: no prism, no curvature, the grid's scale.
struct LaserSight {
  double horizontal = kUnset;
  double vertical = kUnset;
};
/// None when the sight gives no horizontal distance.
[[nodiscard]] std::optional<LaserSight> ReduceLaserSight(const CCorvaneDoc& document, const CLocation& station,
                                                         double direction, double zenith, double slopeDistance);

/// The elevation, raised by `up` and lowered by `down`; unset when any of them is.
[[nodiscard]] double ElevationFrom(double elevation, double up, double down);

/// The two places at the horizontal distances from the two points, in plan: the first to the right of the line from
/// the first point to the second, the second to the left; both the same where the circles touch. None when the points
/// coincide or the circles do not meet.
[[nodiscard]] std::optional<std::array<CLocation, 2>> IntersectLaserCircles(const CLocation& first,
                                                                            const CLocation& second, double firstRadius,
                                                                            double secondRadius);

}  // namespace corvane
