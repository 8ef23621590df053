#pragma once

// Where a point lies along a polyline or alignment of the job.

#include <optional>

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"

namespace corvane {

class CPolyRecord;
class ResultLines;
class RoadInForce;

/// The point's projection on the segment nearest to it, or past the ends along the first or last, with the line's
/// elevation there where the line has a profile.
struct PointAlongLine {
  Projection projection;
  double lineElevation = kUnset;
};

[[nodiscard]] std::optional<PointAlongLine> LocateOnLine(const CLocation& point, const CPolyRecord& line);

/// Station, offset and side, the line's elevation and the point's height above it, and the segment. With `road`, the
/// line's own road, the station shows as its station equations have it.
void ReportStationOffset(ResultLines& lines, const CLocation& point, const PointAlongLine& located,
                         const RoadInForce* road);

}  // namespace corvane
