#pragma once

#include <optional>
#include <span>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/namespace.h"
#include "platform/resource_ids.h"

namespace corvane {

class CPointRecord;
class CPolyRecord;
class CSegment;

/// What a tap snaps to, as the snapping tools of a map number them.
enum class SnapKind {
  None = -1,
  ExistingPoint = 0,
  Midpoint = 1,
  SegmentEnd = 2,
  Intersection = 3,
  TangentPoint = 4,  ///< where the tangents at an arc's ends meet
  RadiusPoint = 5,   ///< an arc's centre
  Nearest = 6,
};

/// A place on a line that a tap may snap to. It is either an existing point of the job, or a location with the code
/// that names the point made for it ("LM" for the midpoint of a line, and so on) and a description.
struct SnapCandidate {
  double distance = 0.0;  ///< by which candidates are compared: smaller wins, the first of equals
  CLocation location;
  QString code;
  TextId description;
  CPointRecord* point = nullptr;
};

/// Where the tap lies, in ground coordinates, and how far from it a segment's end still counts as under it.
struct SnapTap {
  CLocation location;
  double tolerance = 0.0;
};

[[nodiscard]] std::optional<SnapCandidate> SnapToMidpoint(const CPolyRecord& line, const SnapTap& tap);
/// The end of a segment under the tap that lies nearest it; a linked end gives its point.
[[nodiscard]] std::optional<SnapCandidate> SnapToSegmentEnd(const CPolyRecord& line, const SnapTap& tap);
/// Where the straights of one line cross each other or its curves, or those of the first of two lines cross the
/// second; nearest the tap.
[[nodiscard]] std::optional<SnapCandidate> SnapToIntersection(std::span<const CPolyRecord* const> lines,
                                                              const SnapTap& tap);
/// The tangent intersection point or the centre of the arc under the tap.
[[nodiscard]] std::optional<SnapCandidate> SnapToArcPoint(const CPolyRecord& line, const SnapTap& tap, SnapKind kind);
/// The foot of the tap on the nearest segment; a linked end that lies there gives its point.
[[nodiscard]] std::optional<SnapCandidate> SnapToNearest(const CPolyRecord& line, const SnapTap& tap);

/// The elevation at a crossing of two segments, each interpolated linearly along it from its ends: their mean when
/// they agree within a millimetre, the one that there is when only one segment has elevations, else unset.
[[nodiscard]] double IntersectionElevation(const CSegment& first, const CSegment& second, const CLocation& crossing);

/// Whether the polyline has a segment of that kind under the tap: an end within the tolerance or, for an arc, the
/// tap within the tolerance of it, for other kinds the tap between its ends.
[[nodiscard]] bool HasSnapSegment(const CPolyRecord& line, const SnapTap& tap, SegmentKind kind);

}  // namespace corvane
