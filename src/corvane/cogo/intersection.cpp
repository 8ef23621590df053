/*
 * Finds where two sides meet, with one construction for each pairing of direction and distance.
 * Intersect turns away points without a position and picks the construction from the two kinds.
 * Directions are first shifted by their offset, and pairs of crossings are sorted before they are
 * returned. An empty list stands for no solution.
 */
#include "corvane/cogo/intersection.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

using Kind = IntersectionSide::Kind;

/// Where the line of a direction passes the point, moved square to the right by its offset.
CLocation LineStart(const IntersectionSide& side) {
  const double right = side.direction - kHalfPi;
  return side.point.WithElevation(kUnset).PointAtDirectionDistance(right, side.offset);
}

std::vector<CLocation> DirectionAndDistance(const IntersectionSide& line, const IntersectionSide& circle) {
  if (!IsSet(line.direction) || !IsSet(circle.distance) || circle.distance <= 0) return {};
  const CLocation from = LineStart(line);
  // One metre ahead, so that the dot product below is itself a distance in metres.
  const CLocation ahead = from.PointAtDirectionDistance(line.direction, 1.0);
  std::vector<CLocation> crossings = IntersectLineCircle(from, ahead, circle.point, circle.distance);
  // Signed distances along the direction: the first ahead of the point is the one the surveyor looks at first.
  const auto along = [&](const CLocation& crossing) { return Dot(crossing, from, ahead); };
  std::ranges::sort(crossings, [&](const CLocation& a, const CLocation& b) {
    const double first = along(a);
    const double second = along(b);
    // Crossings at -2 and 5 come out as 5, -2, and those at 8 and 3 as 3, 8; when both are behind,
    // the nearer leads.
    if ((first >= 0) != (second >= 0)) return first >= 0;
    return std::abs(first) < std::abs(second);
  });
  return crossings;
}

std::vector<CLocation> TwoDistances(const IntersectionSide& first, const IntersectionSide& second) {
  if (!IsSet(first.distance) || !IsSet(second.distance) || first.distance <= 0 || second.distance <= 0) return {};
  std::vector<CLocation> crossings = IntersectCircles(first.point, first.distance, second.point, second.distance);
  // The product is positive for a crossing left of the line from first to second, so the left one
  // sorts to the front.
  std::ranges::stable_sort(crossings, [&](const CLocation& a, const CLocation& b) {
    return Cross(second.point, first.point, a) > Cross(second.point, first.point, b);
  });
  return crossings;
}

}  // namespace

std::vector<CLocation> Intersect(const IntersectionSide& first, const IntersectionSide& second) {
  if (!first.point.HasPosition() || !second.point.HasPosition()) return {};
  if (first.kind == Kind::Direction && second.kind == Kind::Direction) {
    const auto crossing = IntersectDirections(LineStart(first), LineStart(second), first.direction, second.direction);
    if (!crossing) return {};
    return {*crossing};
  }
  if (first.kind == Kind::Direction) return DirectionAndDistance(first, second);
  // The helper takes the line first, so the sides change places; its order of results depends on
  // the line, not on the arguments' order.
  if (second.kind == Kind::Direction) return DirectionAndDistance(second, first);
  return TwoDistances(first, second);
}

}  // namespace corvane
