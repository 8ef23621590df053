#include "corvane/jobdata/spatial/spatial_polyline_list.h"

#include <algorithm>
#include <array>

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/segment_geometry.h"

namespace corvane {
namespace {

/// For a point on the line through a horizontal or vertical edge.
bool PointWithinEdge(const CLocation& point, const CLocation& start, const CLocation& end) {
  const auto coordinate = start.y == end.y ? &CLocation::x : &CLocation::y;
  const auto [least, greatest] = std::minmax(start.*coordinate, end.*coordinate);
  return least <= point.*coordinate && point.*coordinate <= greatest;
}

}  // namespace

std::vector<const CSegment*> CSpatialPolylineList::QueryRect(const CLocation& topLeft,
                                                             const CLocation& bottomRight) const {
  std::vector<const CSegment*> segments;
  for (CRecord* record : m_records.Records(RecordKind::Polyline)) {
    const CPolyRecord* polyline = AsPolyline(record);
    int position = 0;
    while (const CSegment* segment = polyline->GetNextSegment(position)) {
      if (SegmentMayTouchRect(*segment, topLeft, bottomRight)) segments.push_back(segment);
    }
  }
  return segments;
}

bool ExtentsOverlapRect(const PlanExtents& extents, const CLocation& topLeft, const CLocation& bottomRight) {
  return topLeft.x <= extents.maxEasting && bottomRight.x >= extents.minEasting &&
         bottomRight.y <= extents.maxNorthing && topLeft.y >= extents.minNorthing;
}

bool RecordMayTouchRect(const CRecord& record, const CLocation& topLeft, const CLocation& bottomRight) {
  PlanExtents extents;
  record.AddToExtents(extents);
  return ExtentsOverlapRect(extents, topLeft, bottomRight);
}

bool SegmentMayTouchRect(const CSegment& segment, const CLocation& topLeft, const CLocation& bottomRight) {
  PlanExtents extents;
  ExtendExtentsBySegment(extents, segment);
  return ExtentsOverlapRect(extents, topLeft, bottomRight);
}

std::vector<double> SegmentRectCrossings(const CSegment& segment, const CLocation& topLeft,
                                         const CLocation& bottomRight) {
  std::vector<double> stations;
  if (!segment.IsHorizontalCurve()) return stations;

  const std::array corners{topLeft, CLocation(bottomRight.x, topLeft.y), bottomRight,
                           CLocation(topLeft.x, bottomRight.y)};
  for (std::size_t corner = 0; corner < corners.size(); ++corner) {
    const CLocation& start = corners[corner];
    const CLocation& end = corners[(corner + 1) % corners.size()];
    for (const CLocation& crossing : segment.IntersectWith(start, start.InverseTo(end).direction)) {
      const auto projection = segment.ProjectPoint(crossing);
      if (projection && IsNear(projection->offset, 0.0) && PointWithinEdge(crossing, start, end)) {
        stations.push_back(projection->station);
      }
    }
  }
  std::ranges::sort(stations);
  return stations;
}

}  // namespace corvane
