/*
 * Finds where a point falls along a polyline and writes it as report lines. LocateOnLine builds
 * the PointAlongLine that ReportStationOffset prints, and a lineElevation still at kUnset tells
 * the report to leave the elevation lines out.
 */
#include "corvane/cogo/station_offset.h"

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/setup/results/result_lines.h"

namespace corvane {
namespace {

constexpr TextId kStation{2962};
constexpr TextId kOffset{2259};
constexpr TextId kLineElevation{22130};
constexpr TextId kAboveLine{22131};
constexpr TextId kSegment{1885};

}  // namespace

std::optional<PointAlongLine> LocateOnLine(const CLocation& point, const CPolyRecord& line) {
  const std::optional<Projection> projection = line.FindNearestPlace(point);
  if (!projection) return std::nullopt;
  PointAlongLine located{.projection = *projection};
  // The profile is read at the projection's station, not at the point itself.
  if (const auto profile = line.ElevationAtStation(projection->station)) located.lineElevation = profile->elevation;
  return located;
}

void ReportStationOffset(ResultLines& lines, const CLocation& point, const PointAlongLine& located,
                         const RoadInForce* road) {
  const Projection& projection = located.projection;
  road ? lines.AddStationWithZoneLine(kStation, projection.station, road)
       : lines.AddStationLine(kStation, projection.station);
  lines.AddSignedDistanceWithGroundLines(kOffset, projection.offset, point);
  if (IsSet(located.lineElevation)) {
    lines.AddBlankLine();
    lines.AddConvertedDistanceLine(kLineElevation, located.lineElevation);
    // Positive when the point is above the line: a point at 105.20 over a line at 103.00 gives
    // 2.20.
    if (point.HasElevation()) lines.AddDistanceLine(kAboveLine, point.z - located.lineElevation);
  }
  lines.AddSegmentKindLine(kSegment, projection.segment);
}

}  // namespace corvane
