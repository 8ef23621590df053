/*
 * Works on eastings and northings in doubles; elevations play no part in the results beyond being
 * carried along by PolarPoint. Directions come from atan2 and are brought to positive values
 * before AngleBetweenDirections subtracts them.
 */
#include "converter/geometry/plane_geometry.h"

#include <cmath>

#include "framework/angles.h"

namespace converter {
namespace {

constexpr double kShortestLine = 1e-12;
constexpr double kSideTolerance = 0.001;

/// The direction from one point to another in [0, 2π); none for the same point.
std::optional<double> DirectionBetween(const CLocation& from, const CLocation& to) {
  const double dx = to.easting - from.easting;
  const double dy = to.northing - from.northing;
  if (dx == 0 && dy == 0) return std::nullopt;
  double direction = std::atan2(dy, dx);
  // atan2 gives negative angles below the east axis: due south comes as -π/2 and becomes 3π/2.
  if (direction < 0) direction += kTwoPi;
  return direction;
}

}  // namespace

double ClothoidX(double spiralAngle, double length) {
  // For an angle of 0.5 and a length of 100, ClothoidX gives about 97.529 and ClothoidY about
  // 16.371.
  const double t2 = spiralAngle * spiralAngle;
  return length * (1 - t2 / 10 + t2 * t2 / 216 - t2 * t2 * t2 / 9360 + t2 * t2 * t2 * t2 / 685440);
}

double ClothoidY(double spiralAngle, double length) {
  const double t = spiralAngle;
  const double t2 = t * t;
  return length *
         (t / 3 - t * t2 / 42 + t * t2 * t2 / 1320 - t * t2 * t2 * t2 / 75600 + t * t2 * t2 * t2 * t2 / 6894720);
}

CLocation PolarPoint(const CLocation& origin, double direction, double distance) {
  if (!IsSet(direction)) return origin;
  CLocation point = origin;
  point.easting += distance * std::cos(direction);
  point.northing += distance * std::sin(direction);
  return point;
}

std::optional<TurnedAngles> AngleBetweenDirections(const CLocation& from, const CLocation& vertex,
                                                   const CLocation& to) {
  const auto first = DirectionBetween(vertex, from);
  const auto second = DirectionBetween(vertex, to);
  if (!first || !second) return std::nullopt;
  double angle = *second - *first;
  // From east to north gives π/2, with 3π/2 as complement; from north to east the difference is
  // -π/2 and becomes 3π/2.
  if (angle <= 0) angle += kTwoPi;
  return TurnedAngles{angle, kTwoPi - angle};
}

bool IsLeftOfLine(const CLocation& point, const CLocation& start, const CLocation& end) {
  const double dx = end.easting - start.easting;
  const double dy = end.northing - start.northing;
  const double length = std::hypot(dx, dy);
  if (length < kShortestLine) return false;
  const double cross = dx * (point.northing - start.northing) - dy * (point.easting - start.easting);
  // Cross product over length is the offset from the line. For (0, 0) to (10, 0), the point (5,
  // 0.002) gives 0.02 / 10 = 0.002 and counts as left; (5, 0.0005) does not.
  return cross > 0 && cross / length >= kSideTolerance;
}

}  // namespace converter
