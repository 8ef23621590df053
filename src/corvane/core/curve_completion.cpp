/*
 * Completes arcs and spirals from partial data, working out the intersection point of the tangents
 * or the end of an arc. Every result is a horizontal position with its elevation unset, and input
 * that does not describe a proper curve gives nullopt. Angles are in radians, and the side to
 * which the curve turns is taken from IsLeftOfRay or, for spirals, from the caller.
 */
#include "corvane/core/curve_completion.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

constexpr double kSmallestAngle = 0.001;
constexpr double kRightAngleTolerance = 1e-7;

/// AngleAtVertex for legs of at least a millimetre.
std::optional<double> AngleBetweenLegs(const CLocation& first, const CLocation& vertex, const CLocation& third) {
  if (vertex.HorizontalEquals(first) || vertex.HorizontalEquals(third)) return std::nullopt;
  return AngleAtVertex(first, vertex, third);
}

}  // namespace

bool IsLeftOfRay(const CLocation& point, const CLocation& from, const CLocation& through) {
  // A point exactly on the line gives zero and so counts as not left.
  return Cross(through, from, point) > 0;
}

std::optional<CLocation> ArcPIFromStartEndCenter(const CLocation& start, const CLocation& end,
                                                 const CLocation& centre) {
  const double radius = centre.HorizontalDistanceTo(start);
  const auto delta = AngleBetweenLegs(start, centre, end);
  // Both ends have to lie at the same distance from the centre, or there is no arc.
  if (!delta || *delta < kSmallestAngle || !IsNear(radius, centre.HorizontalDistanceTo(end))) return std::nullopt;
  const Turn turn = LeftIf(IsLeftOfRay(centre, start, end));
  // The chord leaves the tangent by half the central angle. With radius 100 and a quarter circle,
  // the tangent lies 45 degrees off the chord and the intersection is 100 * tan(45°) = 100 away.
  const double tangentDirection = start.InverseTo(end).direction - TurnSign(turn) * *delta / 2;
  return start.WithElevation(kUnset).PointAtDirectionDistance(tangentDirection, radius * std::tan(*delta / 2));
}

std::optional<CLocation> ArcPIFromCenterStartEnd(const CLocation& centre, const CLocation& start,
                                                 const CLocation& end) {
  const auto delta = AngleBetweenLegs(start, centre, end);
  // The tangents of a half circle are parallel and never meet.
  if (!delta || IsNear(*delta, kPi, kSmallestAngle)) return std::nullopt;
  return ArcPIFromStartEndCenter(start, end, centre);
}

std::optional<CLocation> ArcEndFromPIStartCenter(const CLocation& intersection, const CLocation& start,
                                                 const CLocation& centre) {
  const auto atStart = AngleBetweenLegs(intersection, start, centre);
  const auto halfDelta = AngleBetweenLegs(intersection, centre, start);
  // The tangent has to be square to the radius at the start.
  if (!atStart || !halfDelta || std::abs(*atStart - kHalfPi) > kRightAngleTolerance) return std::nullopt;
  CLocation end = start.WithElevation(kUnset);
  // Below this angle the end is taken to coincide with the start. Otherwise the start is turned by
  // twice the half angle: 0.3 gives a rotation of 0.6.
  if (*halfDelta >= kSmallestAngle) {
    end.RotateAbout(centre, TurnSign(LeftIf(IsLeftOfRay(intersection, centre, start))) * 2 * *halfDelta);
  }
  return end;
}

std::optional<CLocation> SpiralPIFromChord(SpiralKind kind, const CLocation& start, const CLocation& end, double length,
                                           double radius, bool startsAtTangent, Turn turn) {
  const double chordDirection = start.InverseTo(end).direction;
  if (IsNear(radius, 0.0) || IsNear(length, 0.0) || !IsSet(chordDirection)) return std::nullopt;
  const auto farEnd = TransitionPoint({.kind = kind, .radius = radius, .length = length}, length);
  if (!farEnd) return std::nullopt;

  const auto [theta, x, y] = *farEnd;
  const double chordAngle = std::atan2(y, x);
  const double deflection = startsAtTangent ? chordAngle : theta - chordAngle;
  // The long tangent from the tangent end, or the short one from the curve end. A clothoid with
  // radius 100 and length 40 has theta 0.2, x 39.84 and y 2.66, giving about 26.72 and 13.38. The
  // given points supply only the chord's direction.
  const double tangentLength = startsAtTangent ? x - y / std::tan(theta) : y / std::sin(theta);
  return start.WithElevation(kUnset).PointAtDirectionDistance(chordDirection - TurnSign(turn) * deflection,
                                                              tangentLength);
}

}  // namespace corvane
