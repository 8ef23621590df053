#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/points.h"

namespace basemaps {

/// A point of a drawing's curves in the world's axes, before any is placed.
struct SpacePoint {
  double x = 0, y = 0, z = 0;
};

/// An ellipse, or an arc of one, given as a drawing file gives it: its centre, the end of its major axis from the
/// centre, the direction its plane faces, the ratio of its minor axis to its major, and the parameters at which the
/// arc starts and ends (radians; 0 and 2π for a whole ellipse). The points that draw it, in the world's axes, counted
/// counter-clockwise about the facing direction from the start to the end; none for an ellipse of no size.
[[nodiscard]] std::vector<geometry::CPoint3D> EllipsePoints(SpacePoint centre, SpacePoint majorAxis, SpacePoint facing,
                                                            double ratio, double start, double end);

/// A B-spline of the given degree over its control points, with a weight for each (all 1 when `weights` is empty) and
/// its knots: the points that draw it from its first knot span to its last. Nothing when the knots, weights and
/// control points do not agree in number or order, as only a damaged file gives.
[[nodiscard]] std::optional<std::vector<geometry::CPoint3D>> SplinePoints(int degree,
                                                                          std::span<const SpacePoint> controls,
                                                                          std::span<const double> weights,
                                                                          std::span<const double> knots);

/// The curve that a spline given only by the points it passes through stands for: a cubic through each of them in
/// turn, bending smoothly through each (continuous to its second derivative), over a parameter that runs as far as
/// the chords between the points, and leaving its first point and reaching its last in the directions given, or,
/// where none is given, in those that the points themselves suggest. The points that draw it; none for fewer than two
/// distinct points.
[[nodiscard]] std::vector<geometry::CPoint3D> FitPointsCurve(std::span<const SpacePoint> fits,
                                                             std::optional<SpacePoint> startDirection,
                                                             std::optional<SpacePoint> endDirection);

/// The closed curve that a closed spline given only by the points it passes through stands for: as above, through
/// each point and on from the last back to the first, passing the first in one direction. The curve through the
/// points for fewer than three distinct ones.
[[nodiscard]] std::vector<geometry::CPoint3D> ClosedFitPointsCurve(std::span<const SpacePoint> fits);

}  // namespace basemaps
