#pragma once

#include <optional>

#include "converter/geometry/location.h"

// Small plane computations of the writers. Angles are radians, and directions run counter-clockwise from the first
// axis (east).
namespace converter {

/// The coordinates of a clothoid point at length `length` from its tangent point, where the spiral has turned by
/// `spiralAngle`: the standard series of the Euler spiral, cut after its fifth term. The error grows as τ¹⁰: about
/// 1e-8 of the length at τ = 1 radian, and below 1e-10 for the angles of road spirals (τ < 0.6).
[[nodiscard]] double ClothoidX(double spiralAngle, double length);
[[nodiscard]] double ClothoidY(double spiralAngle, double length);

/// The point at `distance` from the origin in `direction`; the origin itself when the direction is unset.
[[nodiscard]] CLocation PolarPoint(const CLocation& origin, double direction, double distance);

struct TurnedAngles {
  double counterClockwise;  ///< In (0, 2π]: from C→A to C→E; a turn of nothing is a full turn.
  double complement;        ///< 2π minus that.
};

/// The angle turned at `vertex` from the direction to `from` to the direction to `to`; none when either point lies on
/// the vertex.
[[nodiscard]] std::optional<TurnedAngles> AngleBetweenDirections(const CLocation& from, const CLocation& vertex,
                                                                 const CLocation& to);

/// Whether `point` lies at least a millimetre to the left of the line from `start` to `end`. A line shorter than
/// 1e-12 has no sides.
[[nodiscard]] bool IsLeftOfLine(const CLocation& point, const CLocation& start, const CLocation& end);

}  // namespace converter
