/*
 * Implements a straight between two ends, from which length, direction and normal are worked out
 * on each call. Station lookups go through the base class's fraction along the segment, while
 * projection and intersection use cross and dot products with the ends. Offsets are positive to
 * the right of travel.
 */
#include "corvane/jobdata/segments/line_segment.h"

#include <algorithm>

#include "corvane/core/plane_geometry.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCannotOffsetLine{5724};

}  // namespace

CLineSegment::CLineSegment(const CLocation& start, const CLocation& end, bool isTangent, StationRange stations)
    : CSegment(SegmentKind::Line, start, end, isTangent, stations) {}

CLineSegment::CLineSegment(const CLocation& start, double direction, double length, bool isTangent,
                           StationRange stations)
    : CLineSegment(start, start.PointAtDirectionDistance(direction, length), isTangent, stations) {}

CLineSegment::CLineSegment(CPointRecord& start, CPointRecord& end, StationRange stations)
    : CSegment(SegmentKind::Line, start, end, stations) {}

std::unique_ptr<CSegment> CLineSegment::Clone() const {
  return std::make_unique<CLineSegment>(*this);
}

double CLineSegment::GetEndDirection() const {
  return GetStartLocation().InverseTo(GetEndLocation()).direction;
}

double CLineSegment::GetLength() const {
  return GetStartLocation().HorizontalDistanceTo(GetEndLocation());
}

std::optional<Normal> CLineSegment::GetNormal() const {
  const double length = GetLength();
  if (length <= 0) return std::nullopt;
  const CLocation run = GetEndLocation().Difference(GetStartLocation());
  // The run turned a quarter clockwise and scaled to unit length: a straight along x has the
  // normal (0, -1), its right-hand side.
  return Normal{run.y / length, -run.x / length};
}

std::optional<StationPoint> CLineSegment::LocationAtStation(double station) const {
  const auto fraction = FractionAtStation(station);
  if (!fraction) return std::nullopt;
  // Dereferencing the normal is sound because FractionAtStation has already refused a length of 0
  // or less, the one case without a normal.
  return StationPoint{Interpolate(GetStartLocation(), GetEndLocation(), *fraction), *GetNormal()};
}

std::optional<Projection> CLineSegment::ProjectPoint(const CLocation& point) const {
  const CLocation start = GetStartLocation();
  const CLocation end = GetEndLocation();
  const double length = start.HorizontalDistanceTo(end);
  if (length < kLengthTolerance || !point.HasPosition() || !IsBetween(point, start, end)) return std::nullopt;
  // For a straight from (0, 0) to (10, 0) and the point (4, -3), the dot product 40 gives 4 along
  // and the cross product 30 gives an offset of 3 to the right. The clamp keeps the foot on the
  // segment.
  const double along = std::clamp(Dot(point, start, end) / length, 0.0, length);
  return Projection{GetStartStation() + along, Cross(point, start, end) / length,
                    Interpolate(start, end, along / length), this};
}

std::vector<CLocation> CLineSegment::IntersectWith(const CLocation& point, double direction) const {
  const CLocation start = GetStartLocation();
  const CLocation end = GetEndLocation();
  if (start.HorizontalEquals(end) || !IsSet(direction)) return {};

  const StationPoint line{point, Normal::OfTravel(direction)};
  const double startOffset = line.OffsetOf(start);
  const double endOffset = line.OffsetOf(end);
  if (IsNear(startOffset, 0.0) && IsNear(endOffset, 0.0)) return {point, start, end};
  // Ends that touch the line are settled before the sign test, which would drop a start offset of
  // a tiny positive amount beside an end offset of 5.
  if (IsNear(startOffset, 0.0)) return {start};
  if (IsNear(endOffset, 0.0)) return {end};
  if (startOffset * endOffset > 0) return {};
  // The offset changes evenly along the straight, so offsets 3 and -1 put the crossing at 3 / (3 +
  // 1), three quarters of the way.
  return {Interpolate(start, end, startOffset / (startOffset - endOffset))};
}

std::unique_ptr<CSegment> CLineSegment::CreateOffset(double offset, QString& messages) const {
  const auto normal = GetNormal();
  if (!normal) {
    messages += LoadResourceString(kCannotOffsetLine);
    return nullptr;
  }
  // Both ends move along the same normal, which keeps the copy parallel and equally long. The copy
  // has no elevations and takes the default stations.
  const auto beside = [&](const CLocation& end) {
    return StationPoint{end.WithElevation(kUnset), *normal}.AtOffset(offset);
  };
  return std::make_unique<CLineSegment>(beside(GetStartLocation()), beside(GetEndLocation()));
}

std::unique_ptr<CSegment> CLineSegment::SplitAtFraction(double fraction) {
  // The end and the cut are copied first because CutAt shortens this segment to the cut. The
  // remainder is marked tangent, as it carries straight on.
  const CLocation end = GetEndLocation();
  const CLocation cut = Interpolate(GetStartLocation(), end, fraction);
  return std::make_unique<CLineSegment>(cut, end, true, CutAt(fraction, cut));
}

void CLineSegment::PlaceAt(const CLocation& start, double direction) {
  // The end must be set first: GetLength measures between the present ends, and a start already
  // moved would give a wrong length.
  SetEndLocation(start.PointAtDirectionDistance(direction, GetLength()));
  SetStartLocation(start);
}

}  // namespace corvane
