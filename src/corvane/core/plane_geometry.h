#pragma once

// Lines, circles and triangles in the grid plane. Computed locations have no elevation unless stated.

#include <optional>
#include <span>
#include <vector>

#include "corvane/core/directions.h"
#include "corvane/core/location.h"

namespace corvane {

/// (first - origin) . (second - origin), in plan.
[[nodiscard]] double Dot(const CLocation& first, const CLocation& origin, const CLocation& second);
/// (first - origin) x (second - origin): positive when `second` lies counter-clockwise of `first`.
[[nodiscard]] double Cross(const CLocation& first, const CLocation& origin, const CLocation& second);

enum class LineSide { Left, On, Right };

/// A point less than a millimetre from the line is on it, and so is every point when the line has no length.
[[nodiscard]] LineSide SideOfLine(const CLocation& point, const CLocation& from, const CLocation& to);
[[nodiscard]] bool SameSideOfLine(const CLocation& first, const CLocation& second, const CLocation& from,
                                  const CLocation& to);
/// True when the foot of the point's perpendicular falls between the two ends.
[[nodiscard]] bool IsBetween(const CLocation& point, const CLocation& from, const CLocation& to);
/// The elevation is interpolated too when both ends have one.
[[nodiscard]] CLocation Interpolate(const CLocation& from, const CLocation& to, double fraction);

/// Where two lines, each a point and a direction, cross; nothing when they are parallel or a direction is unset.
[[nodiscard]] std::optional<CLocation> IntersectDirections(const CLocation& first, const CLocation& second,
                                                           double firstDirection, double secondDirection);

struct LineCrossing {
  CLocation location;
  double distanceAlongFirst = 0.0;  ///< Negative behind the first line's start.
};

/// Where two unbounded lines cross. Mind the order: both starts, then both ends.
[[nodiscard]] std::optional<LineCrossing> IntersectLines(const CLocation& firstStart, const CLocation& secondStart,
                                                         const CLocation& firstEnd, const CLocation& secondEnd);
/// Up to two points of the unbounded line; the northern one first, or the one ahead on an east-west line.
[[nodiscard]] std::vector<CLocation> IntersectLineCircle(const CLocation& from, const CLocation& to,
                                                         const CLocation& centre, double radius);
/// Up to two points. The first lies left of the line from the first centre to the second, unless the crossings lie
/// behind the first centre, where it lies to the right. Circles that touch, from outside or inside, within the rounding
/// of their coordinates give one point; concentric circles none.
[[nodiscard]] std::vector<CLocation> IntersectCircles(const CLocation& firstCentre, double firstRadius,
                                                      const CLocation& secondCentre, double secondRadius);

/// The part of a polygon that lies left of the directed line from `from` through `to`, or on it: one step of Sutherland
/// and Hodgman's clipping (1974). A polygon that the line cuts more than twice keeps its pieces joined along the line.
[[nodiscard]] std::vector<CLocation> ClipPolygonLeftOf(std::span<const CLocation> polygon, const CLocation& from,
                                                       const CLocation& to);

/// The angle at a vertex, turned counter-clockwise from the direction to one point to the direction to another.
struct VertexAngle {
  double angle = 0.0;      ///< In (0, 2 pi]: 2 pi where both points lie in the same direction.
  double explement = 0.0;  ///< 2 pi less the angle, in [0, 2 pi).
};

/// From the vertex v, the angle from point a counter-clockwise to point b; nothing when either lies on the vertex.
[[nodiscard]] std::optional<VertexAngle> AngleAtVertex(double ax, double ay, double vx, double vy, double bx,
                                                       double by);

/// The angles at a vertex, from the line to the first point to the line to the third.
struct CornerAngles {
  double counterClockwise = 0.0;  ///< The angle left, in (0, 2 pi].
  double clockwise = 0.0;         ///< The angle right, in [0, 2 pi).
  double deflection = 0.0;        ///< The counter-clockwise change of direction when walking through the vertex.
};

/// Nothing when a point has no position or lies on the vertex.
[[nodiscard]] std::optional<CornerAngles> ComputeAnglesBetweenLines(const CLocation& first, const CLocation& vertex,
                                                                    const CLocation& third);
/// The angle in [0, pi]; nothing when a leg has no length.
[[nodiscard]] std::optional<double> AngleAtVertex(const CLocation& first, const CLocation& vertex,
                                                  const CLocation& third);
/// Unset unless both locations are complete and apart.
[[nodiscard]] double ZenithAngleTo(const CLocation& from, const CLocation& to);

/// Each angle lies opposite the side of the same letter.
struct Triangle {
  double sideA = 0.0;
  double sideB = 0.0;
  double sideC = 0.0;
  double angleA = 0.0;
  double angleB = 0.0;
  double angleC = 0.0;
  double area = 0.0;
};

/// From two sides and the angle between them; nothing when the third side vanishes.
[[nodiscard]] std::optional<Triangle> TriangleFromSidesAndAngle(double sideA, double angleC, double sideB);
[[nodiscard]] std::optional<Triangle> TriangleFromThreeSides(double sideA, double sideB, double sideC);

struct ArcCircle {
  CLocation centre;
  Turn turn = Turn::Left;
};

/// The circle of the arc that runs from `start` through `through` to `end`; nothing for points in line.
[[nodiscard]] std::optional<ArcCircle> CircleThroughThreePoints(const CLocation& start, const CLocation& end,
                                                                const CLocation& through);

/// The elevation on an unequal-tangent parabolic vertical curve. The three points hold a station in x and an
/// elevation in z; the lengths are those before and after the point where the grades meet.
[[nodiscard]] double AsymmetricCurveElevation(const CLocation& start, const CLocation& intersection,
                                              const CLocation& end, double lengthIn, double lengthOut, double station);

}  // namespace corvane
