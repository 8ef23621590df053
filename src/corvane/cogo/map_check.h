#pragma once

// The closure of a figure keyed course by course from a start point, as a map or a deed describes it.

#include <span>
#include <vector>

#include "corvane/core/directions.h"
#include "corvane/core/location.h"

namespace corvane {

/// One course of the figure: a straight line, or a circular arc that leaves along `direction`.
struct MapCheckCourse {
  enum class Kind { Line, Arc };

  [[nodiscard]] static MapCheckCourse Line(double direction, double distance);
  [[nodiscard]] static MapCheckCourse Arc(double tangentDirection, double radius, double delta, Turn turn);

  /// The horizontal length run along the course.
  [[nodiscard]] double Length() const;
  /// Where the course ends when it starts at `from`; the elevation is kept.
  [[nodiscard]] CLocation EndFrom(const CLocation& from) const;
  /// The area between an arc and its chord, with the sign of the side that it bulges to: positive for a left turn.
  [[nodiscard]] double SignedBulgeArea() const;

  Kind kind = Kind::Line;
  double direction = kUnset;  ///< Radians counter-clockwise from grid east; of an arc, its tangent at its start.
  double distance = kUnset;   ///< Of a line, in metres.
  double radius = kUnset;     ///< Of an arc, in metres.
  double delta = kUnset;      ///< Of an arc, its central angle in radians.
  Turn turn = Turn::Right;
};

struct MapCheckClosure {
  std::vector<CLocation> corners;       ///< The start, then where each course ends.
  double perimeter = 0.0;               ///< The courses' lengths added up, without the misclosure.
  double misclosure = 0.0;              ///< From the start to where the last course ends.
  double misclosureDirection = kUnset;  ///< From the start towards the last corner; unset when they coincide.
  double precision = kUnset;  ///< The n of 1 : n, perimeter over misclosure; unset when the figure closes exactly.
  double area = 0.0;          ///< Of the figure with the misclosure as its last side; arcs count with their bulges.
};

/// Runs the courses from the start. Courses that cannot be run (unset values) are taken as they come: the caller
/// checks them first.
[[nodiscard]] MapCheckClosure CheckMap(const CLocation& start, std::span<const MapCheckCourse> courses);

}  // namespace corvane
