#include "corvane/cogo/map_check.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

/// Below this the figure counts as closed, and no precision is given.
constexpr double kClosedWithin = 1e-9;  // metres

}  // namespace

MapCheckCourse MapCheckCourse::Line(double direction, double distance) {
  return {.kind = Kind::Line, .direction = direction, .distance = distance};
}

MapCheckCourse MapCheckCourse::Arc(double tangentDirection, double radius, double delta, Turn turn) {
  return {.kind = Kind::Arc, .direction = tangentDirection, .radius = radius, .delta = delta, .turn = turn};
}

double MapCheckCourse::Length() const {
  return kind == Kind::Line ? distance : radius * delta;
}

CLocation MapCheckCourse::EndFrom(const CLocation& from) const {
  if (kind == Kind::Line) return from.PointAtDirectionDistance(direction, distance);
  // The chord leaves halfway between the tangents, and is 2 R sin(delta / 2) long.
  const double chordDirection = direction + TurnSign(turn) * delta / 2;
  return from.PointAtDirectionDistance(chordDirection, 2 * radius * std::sin(delta / 2));
}

double MapCheckCourse::SignedBulgeArea() const {
  if (kind == Kind::Line) return 0.0;
  // The circular segment: R^2 (delta - sin delta) / 2.
  return TurnSign(turn) * radius * radius * (delta - std::sin(delta)) / 2;
}

MapCheckClosure CheckMap(const CLocation& start, std::span<const MapCheckCourse> courses) {
  MapCheckClosure closure;
  closure.corners.push_back(start);
  double twiceArea = 0.0;
  double bulges = 0.0;
  for (const MapCheckCourse& course : courses) {
    const CLocation& from = closure.corners.back();
    const CLocation to = course.EndFrom(from);
    // Triangles fanned from the start, so that large grid coordinates keep their last digits.
    twiceArea += Cross(from, start, to);
    bulges += course.SignedBulgeArea();
    closure.perimeter += course.Length();
    closure.corners.push_back(to);
  }
  const Inverse miss = start.InverseTo(closure.corners.back());
  closure.misclosure = miss.distance;
  if (miss.distance > kClosedWithin) {
    closure.misclosureDirection = mod2PI(miss.direction);
    closure.precision = closure.perimeter / miss.distance;
  }
  closure.area = std::abs(twiceArea / 2 + bulges);
  return closure;
}

}  // namespace corvane
