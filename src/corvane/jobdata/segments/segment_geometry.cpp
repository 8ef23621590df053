/*
 * Finds where whole segments meet, whether a northing passes between a segment's ends, and how far
 * a segment reaches in plan. Joining picks a helper by the kinds of the two segments and works on
 * unbounded lines and full circles, so a join may lie beyond either segment. SegmentSpansY comes
 * before CrossingSideAtY in a ray test, as it decides whether there is a crossing to place. No
 * state is kept between calls.
 */
#include "corvane/jobdata/segments/segment_geometry.h"

#include <algorithm>

#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kArcsDoNotMeet{5717};
constexpr TextId kLineMissesArc{5718};

/// Lets a line that is tangent to an arc meet it in spite of rounding.
constexpr double kTangentAllowance = 0.0001;

std::optional<CLocation> IntersectExtendedLines(const CSegment& first, const CSegment& second) {
  return IntersectDirections(first.GetStartLocation(), second.GetStartLocation(), first.GetEndDirection(),
                             second.GetEndDirection());
}

std::optional<CLocation> JoinArcs(const CArcSegment& first, const CArcSegment& second, LineSide side,
                                  QString& messages) {
  // A single crossing is both front and back, so it is returned whichever side it lies on.
  const auto crossings = IntersectCircles(first.GetCenter(), first.GetRadius(), second.GetCenter(), second.GetRadius());
  if (!crossings.empty()) {
    const bool isFirst = SideOfLine(crossings.front(), first.GetCenter(), second.GetCenter()) == side;
    return isFirst ? crossings.front() : crossings.back();
  }
  // Circles without a crossing still join when the first arc already ends where the second starts,
  // in plan.
  if (first.GetEndLocation().HorizontalEquals(second.GetStartLocation())) return second.GetStartLocation();
  messages += LoadResourceString(kArcsDoNotMeet) + u'\n';
  return std::nullopt;
}

std::optional<CLocation> JoinLineAndArc(const CSegment& line, const CArcSegment& arc, const CLocation& near,
                                        QString& messages) {
  const auto crossings = IntersectLineCircle(line.GetStartLocation(), line.GetEndLocation(), arc.GetCenter(),
                                             arc.GetRadius() + kTangentAllowance);
  if (crossings.empty()) {
    messages += LoadResourceString(kLineMissesArc) + u'\n';
    return std::nullopt;
  }
  return std::ranges::min(crossings, {},
                          [&](const CLocation& crossing) { return near.HorizontalDistanceTo(crossing); });
}

void AddArcBulge(PlanExtents& extents, const CArcSegment& arc) {
  for (const CLocation& extreme : arc.GetCircleExtremes()) {
    // An extreme of the full circle counts when it lies on the arc itself, so it must project onto
    // the arc and do so without an offset.
    const auto projection = arc.ProjectPoint(extreme);
    if (projection && IsNear(projection->offset, 0.0)) ExtendExtentsByLocation(extents, extreme);
  }
}

}  // namespace

std::optional<CLocation> IntersectLineSegments(const CSegment& first, const CSegment& second) {
  if (first.GetKind() != SegmentKind::Line || second.GetKind() != SegmentKind::Line) return std::nullopt;
  const auto crossing = IntersectExtendedLines(first, second);
  return crossing && first.ProjectPoint(*crossing) && second.ProjectPoint(*crossing) ? crossing : std::nullopt;
}

std::optional<CLocation> JoinPointOfSegments(const CSegment& first, const CSegment& second, LineSide side,
                                             QString& messages) {
  const auto* firstArc = dynamic_cast<const CArcSegment*>(&first);
  const auto* secondArc = dynamic_cast<const CArcSegment*>(&second);
  const bool firstIsLine = first.GetKind() == SegmentKind::Line;
  const bool secondIsLine = second.GetKind() == SegmentKind::Line;
  const CLocation secondStart = second.GetStartLocation();

  // Parallel lines have no crossing; the second's start then serves as the join, without a
  // message.
  if (firstIsLine && secondIsLine) return IntersectExtendedLines(first, second).value_or(secondStart);
  if (firstArc && secondArc) return JoinArcs(*firstArc, *secondArc, side, messages);
  if (firstIsLine && secondArc) return JoinLineAndArc(first, *secondArc, secondStart, messages);
  if (firstArc && secondIsLine) return JoinLineAndArc(second, *firstArc, secondStart, messages);
  // A pair with a spiral in it ends here, with no join and no message.
  return std::nullopt;
}

bool SegmentSpansY(const CLocation& point, const CSegment& segment) {
  return (segment.GetStartLocation().y > point.y) != (segment.GetEndLocation().y > point.y);
}

RayCrossing CrossingSideAtY(const CLocation& point, const CSegment& segment) {
  const CLocation start = segment.GetStartLocation();
  const CLocation end = segment.GetEndLocation();
  if (start.y == end.y) return RayCrossing::None;
  // The fraction lies between 0 and 1 when SegmentSpansY holds. A chord from (0, 0) to (10, 20) at
  // northing 5 gives a quarter, hence easting 2.5.
  const double crossingX = Interpolate(start, end, (point.y - start.y) / (end.y - start.y)).x;
  if (IsNear(crossingX, point.x)) return RayCrossing::AtPoint;
  return crossingX > point.x ? RayCrossing::East : RayCrossing::None;
}

void ExtendExtentsBySegment(PlanExtents& extents, const CSegment& segment) {
  ExtendExtentsByLocation(extents, segment.GetStartLocation());
  ExtendExtentsByLocation(extents, segment.GetEndLocation());
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) AddArcBulge(extents, *arc);
  if (const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment)) {
    // The spiral bends inside the triangle of its two ends and the meeting point of its tangents,
    // so that third corner covers the bulge.
    ExtendExtentsByLocation(extents, spiral->ComputePI().value_or(CLocation::InitNull()));
  }
}

}  // namespace corvane
