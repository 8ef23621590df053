#pragma once

// Geometry that takes whole segments.

#include "corvane/core/plan_extents.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// Where two lines cross within both their lengths; nothing for any other kinds.
[[nodiscard]] std::optional<CLocation> IntersectLineSegments(const CSegment& first, const CSegment& second);

/// Where two consecutive lines or arcs of an offset polyline meet when extended. Of the two crossings of two arcs it
/// takes the one on the given side of the line from the first centre to the second. When they do not meet, the reason
/// is added to `messages`.
[[nodiscard]] std::optional<CLocation> JoinPointOfSegments(const CSegment& first, const CSegment& second, LineSide side,
                                                           QString& messages);

/// True when the segment's ends lie on opposite sides of the point's northing. An end at that very northing counts as
/// south of it, so that a ray through a vertex meets just one of its two segments.
[[nodiscard]] bool SegmentSpansY(const CLocation& point, const CSegment& segment);

enum class RayCrossing { East, AtPoint, None };

/// Where the chord of a segment that spans the point's northing crosses a ray cast eastwards from the point.
[[nodiscard]] RayCrossing CrossingSideAtY(const CLocation& point, const CSegment& segment);

/// Widens the extents to hold a horizontal segment: exactly for a line or an arc, generously for a spiral.
void ExtendExtentsBySegment(PlanExtents& extents, const CSegment& segment);

}  // namespace corvane
