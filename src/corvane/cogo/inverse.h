#pragma once

// Inverses: what lies between points of the job, and between a point and a line. Distances are metres on the grid,
// directions radians counter-clockwise from grid east, as everywhere inside.

#include <optional>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPointRecord;
class CPolyRecord;
class ResultLines;

/// The whole report from one point to another: direction, horizontal, vertical and slope distances, coordinate
/// differences, grade, zenith angle and, where the job has a scale, the ground distance with the factor used.
void ReportPointToPoint(ResultLines& lines, const CPointRecord& from, const CPointRecord& to);

/// Where a point lies against the line from `start` to `end`, in plan.
struct PointOnLine {
  double station = 0.0;    ///< The line's station there; between two points, the distance along from the first.
  double offset = 0.0;     ///< Square off the line; positive to the right of the direction from start to end.
  double fromStart = 0.0;  ///< Along the line from its start; negative behind it.
  double fromEnd = 0.0;    ///< Along the line back from its end; negative beyond it.
  CLocation foot;          ///< With an elevation interpolated between the ends' where both have one.
  double elevationDifference = kUnset;  ///< Of the point above the foot; unset without both elevations.
};

/// Nothing when the line is shorter than a millimetre.
[[nodiscard]] std::optional<PointOnLine> LocatePointOnLine(const CLocation& point, const CLocation& start,
                                                           const CLocation& end);

/// The same against a polyline or alignment, on its nearest segment or past its ends; nothing for an empty line.
[[nodiscard]] std::optional<PointOnLine> LocatePointOnPolyline(const CLocation& point, const CPolyRecord& line);

/// Where the point lies against the line between two others: station and offset, the direction, distances and
/// coordinate differences to the foot, the foot's coordinates and the distances along from each end.
void ReportPointToLine(ResultLines& lines, const CLocation& point, const PointOnLine& located);

/// The angle at `corner` from the line to `back` round to the line to `ahead`, clockwise and counter-clockwise, the
/// deflection, and each leg; false when a point lies on the corner, which the report says.
bool ReportCornerAngle(ResultLines& lines, const CLocation& back, const CLocation& corner, const CLocation& ahead);

/// The inverse from one point to another of a set.
struct InverseToTarget {
  const CPointRecord* target = nullptr;
  Inverse3D inverse;
  double slopeDistance = kUnset;
};

/// From the point to each target that has a position, other than the point itself, in the order given.
[[nodiscard]] std::vector<InverseToTarget> InverseToEach(const CPointRecord& from,
                                                         const std::vector<const CPointRecord*>& targets);

/// One course of a walk along points, and the distance walked to its end.
struct InverseLeg {
  Inverse3D inverse;
  double slopeDistance = kUnset;
  double runningTotal = 0.0;  ///< Horizontal, from the first point.
};

/// The courses between successive locations; the figure is closed when the last comes back onto the first.
[[nodiscard]] std::vector<InverseLeg> WalkLocations(const std::vector<CLocation>& locations);

/// Each course along the line's vertices, an arc by its chord, with the distance walked so far; then the total, and
/// whether the walk came back to where it began. False for a line of no course.
bool ReportWalk(ResultLines& lines, const CPolyRecord& line);

}  // namespace corvane
