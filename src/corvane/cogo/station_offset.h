#pragma once

// Where a point lies along a polyline or alignment of the job.

#include <optional>

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"

namespace corvane {

class CPolyRecord;
class ResultLines;

/// The point's projection on the segment nearest to it, or past the ends along the first or last, with the line's
/// elevation there where the line has a profile.
struct PointAlongLine {
  Projection projection;
  double lineElevation = kUnset;
};

[[nodiscard]] std::optional<PointAlongLine> LocateOnLine(const CLocation& point, const CPolyRecord& line);

/// Station, offset and side, the line's elevation and the point's height above it, and the segment. `withEquations`
/// shows the station as the current road's station equations have it.
void ReportStationOffset(ResultLines& lines, const CLocation& point, const PointAlongLine& located, bool withEquations);

}  // namespace corvane
