// Projections, areas, shape tests and extents.

#include <algorithm>
#include <cmath>

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment_geometry.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"

namespace corvane {
namespace {

// Answers geometric questions about a polyline by looping over its segments: the place nearest to
// a point, crossings with a line, perimeter, area, self-intersection, point in polygon, and plan
// and profile extents. Nearest places come from three sources: perpendicular projections onto
// segments, the wedges outside corners, and the tangents beyond the two ends. Candidates pass
// through one of two comparison helpers, which differ in how they settle ties. The figure tests
// treat an open polyline as closed by a straight line where they need one. The polyline itself is
// not changed.
constexpr double kLeastGradeChange = 0.001;

using SegmentPointers = std::vector<const CSegment*>;

SegmentPointers SegmentsWithLength(const CPolyRecord& polyline) {
  SegmentPointers segments;
  // GetNextSegment moves the position on itself, so the loop has no step of its own and ends at
  // the first null.
  for (int position = 0; const CSegment* segment = polyline.GetNextSegment(position);) {
    if (segment->GetLength() > 0) segments.push_back(segment);
  }
  return segments;
}

void KeepNearer(std::optional<Projection>& nearest, const std::optional<Projection>& candidate) {
  // Offsets are signed by side, so their sizes are compared. On an exact tie the candidate found
  // first stays.
  if (candidate && (!nearest || std::abs(candidate->offset) < std::abs(nearest->offset))) nearest = candidate;
}

/// Places whose distances differ by less than this are equally near: far below what a survey measures, far above
/// the rounding of distances worked out from grid coordinates.
constexpr double kEquallyNear = 1e-9;  // metres

// Settles near ties by station instead of by search order. With offsets of 5.0 at station 120 and
// -5.0 at station 80, the place at station 80 is kept, whichever was found first.
void KeepNearerOrEarlier(std::optional<Projection>& nearest, const std::optional<Projection>& candidate) {
  if (!candidate) return;
  if (!nearest) {
    nearest = candidate;
    return;
  }
  const double nearer = std::abs(nearest->offset) - std::abs(candidate->offset);
  if (nearer > kEquallyNear || (nearer >= -kEquallyNear && candidate->station < nearest->station)) nearest = candidate;
}

/// For a point in the wedge outside the corner where two segments meet.
std::optional<Projection> ProjectOntoCorner(const CSegment& before, const CSegment& after, const CLocation& point) {
  const double arriving = before.GetEndDirection();
  const double leaving = after.GetStartDirection();
  const CLocation corner = before.GetEndLocation();
  const auto [distance, direction] = corner.InverseTo(point);
  // Segments that run straight on leave no wedge, and a point on the corner itself gives no usable
  // direction.
  if (SmallerAngleBetween(arriving, leaving) < kOneArcSecond || distance < kLengthTolerance) return std::nullopt;
  // Keeps a point that is both ahead of the arriving segment's end and behind the leaving
  // segment's start. Arriving at 0 degrees and leaving at 90, the first test accepts directions
  // from -90 up to 90 and the second from -180 to 0, which leaves the wedge from -90 to 0, outside
  // the left turn.
  if (mod2PI(direction - (arriving - kHalfPi)) >= kPi || mod2PI(leaving - kHalfPi - direction) > kPi)
    return std::nullopt;
  // The wedge lies on the side away from the turn, and offsets are positive to the right, so a
  // right turn gives a negative offset.
  const bool turnsRight = mod2PI(leaving - arriving) >= kPi;
  return Projection{before.GetEndStation(), turnsRight ? -distance : distance, corner, &before};
}

/// For a point beside the tangent that extends a segment beyond one of its ends.
std::optional<Projection> ProjectOntoExtension(const CSegment& segment, bool atStart, const CLocation& point) {
  const CLocation start = segment.GetStartLocation();
  const CLocation end = segment.GetEndLocation();
  const double direction = atStart ? segment.GetStartDirection() : segment.GetEndDirection();
  const StationPoint tangent{atStart ? start : end, Normal::OfTravel(direction)};
  const double ahead = tangent.DistanceAhead(point);
  if (atStart ? ahead > 0 : ahead < 0) return std::nullopt;

  const auto [startStation, endStation] = segment.GetStations();
  // Stations may fall along the direction of travel. On a segment running from station 100 to 50,
  // a point 10 beyond the end gets station 40, and one 10 before the start, where the distance
  // ahead is -10, gets 110.
  const double stationChange = endStation < startStation ? -ahead : ahead;
  const Inverse3D chord = start.InverseTo3D(end);
  CLocation foot = tangent.location.PointAtDirectionDistance(direction, ahead);
  // Carries on the average slope of the chord: a rise of 2 over a distance of 100 adds 0.2 at 10
  // ahead. Without that slope the elevation is marked as unset.
  foot.z = IsSet(chord.dElevation) && chord.distance > 0 ? foot.z + ahead * chord.dElevation / chord.distance : kUnset;
  return Projection{(atStart ? startStation : endStation) + stationChange, tangent.OffsetOf(point), foot};
}

/// The area between a curve and its chord: positive for a left turn, which adds to a counter-clockwise figure.
double SignedBulgeArea(const CSegment& segment) {
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment))
    return TurnSign(arc->GetTurn()) * arc->SegmentArea();
  const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment);
  return spiral ? TurnSign(spiral->GetTurn()) * spiral->SegmentArea() : 0.0;
}

bool DoublesBack(const CSegment& before, const CSegment& after) {
  return SmallerAngleBetween(before.GetEndDirection() + kPi, after.GetStartDirection()) < kOneArcSecond;
}

bool LiesOnChord(const CLocation& point, const CSegment& segment) {
  const CLocation start = segment.GetStartLocation();
  const CLocation end = segment.GetEndLocation();
  // A chord without length has no direction to test a side against, so the point must coincide
  // with it.
  if (start.HorizontalEquals(end)) return point.HorizontalEquals(start);
  return IsBetween(point, start, end) && SideOfLine(point, start, end) == LineSide::On;
}

/// A parabola's high or low point, or a circular curve's PVI: the distance from its start in x, the elevation in y.
std::optional<CLocation> ProfileBulge(const CSegment& segment) {
  if (segment.GetLength() < kLengthTolerance) return std::nullopt;
  if (const auto* circle = dynamic_cast<const CVerticalCircCurveSegment*>(&segment)) {
    if (IsNear(circle->GetStartInclination(), circle->GetEndInclination(), kOneArcSecond)) return std::nullopt;
    return CLocation{circle->GetIntersectionStation() - circle->GetStartStation(), circle->GetIntersectionPoint().z};
  }
  const auto* parabola = dynamic_cast<const CVerticalArcSegment*>(&segment);
  // Nearly equal grades would make the divisor below close to zero and throw the turning point far
  // away.
  if (!parabola || IsNear(parabola->GetStartGrade(), parabola->GetEndGrade(), kLeastGradeChange)) return std::nullopt;
  // The grade changes evenly along a parabola, so it reaches zero at this share of the length.
  // With a length of 100 and grades of 0.02 and -0.03, that is 100 * 0.02 / 0.05 = 40 from the
  // start.
  const double run =
      segment.GetLength() * parabola->GetStartGrade() / (parabola->GetStartGrade() - parabola->GetEndGrade());
  const auto level = segment.ElevationAtStation(segment.GetStartStation() + run);
  if (!level) return std::nullopt;
  return CLocation{run, level->elevation};
}

}  // namespace

std::optional<Projection> CPolyRecord::FindNearestSegment(const CLocation& point) const {
  std::optional<Projection> nearest;
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) {
    KeepNearer(nearest, segment->ProjectPoint(point));
  }
  return nearest;
}

std::optional<Projection> CPolyRecord::StationOffsetOutsideSegments(const CLocation& point) const {
  const SegmentPointers segments = SegmentsWithLength(*this);
  if (segments.empty() || !point.HasPosition()) return std::nullopt;
  std::optional<Projection> nearest;
  for (std::size_t index = 1; index < segments.size(); ++index) {
    KeepNearer(nearest, ProjectOntoCorner(*segments[index - 1], *segments[index], point));
  }
  // A corner wins over the extensions, even when an extended tangent passes closer to the point.
  if (nearest) return nearest;
  KeepNearer(nearest, ProjectOntoExtension(*segments.front(), true, point));
  KeepNearer(nearest, ProjectOntoExtension(*segments.back(), false, point));
  return nearest;
}

// Unlike StationOffsetOutsideSegments, this lets projections, corners and extensions compete on
// equal terms, so the smallest offset wins whatever its source. Segments without length can still
// give a projection, but are left out of the corners because they would separate the two real
// neighbours.
std::optional<Projection> CPolyRecord::FindNearestPlace(const CLocation& point) const {
  if (!point.HasPosition()) return std::nullopt;
  std::optional<Projection> nearest;
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) {
    KeepNearerOrEarlier(nearest, segment->ProjectPoint(point));
  }
  const SegmentPointers segments = SegmentsWithLength(*this);
  if (segments.empty()) return nearest;
  for (std::size_t index = 1; index < segments.size(); ++index) {
    KeepNearerOrEarlier(nearest, ProjectOntoCorner(*segments[index - 1], *segments[index], point));
  }
  KeepNearerOrEarlier(nearest, ProjectOntoExtension(*segments.front(), true, point));
  KeepNearerOrEarlier(nearest, ProjectOntoExtension(*segments.back(), false, point));
  return nearest;
}

// Crossings are listed in segment order, without sorting them along the line or merging equal
// ones.
std::vector<CLocation> CPolyRecord::IntersectWithLine(const CLocation& point, double direction) const {
  std::vector<CLocation> crossings;
  for (int position = 0; const CSegment* segment = GetNextSegment(position);) {
    std::ranges::copy(segment->IntersectWith(point, direction), std::back_inserter(crossings));
  }
  return crossings;
}

Perimeter CPolyRecord::GetPerimeter() const {
  const double length = GetLength();
  // The second figure is that of the closed shape. Open sides of 30 and 40 at a right angle give
  // 70 and, with the closing line of 50, 120. A closed or empty polyline gives the same length
  // twice.
  const bool needsClosing = !m_isIterationClosed && !HasNoHorizontalSegments();
  return {length, needsClosing ? length + MakeClosingLine().GetLength() : length};
}

double CPolyRecord::GetArea() const {
  // Triangles are fanned from the first vertex: products of raw grid coordinates would lose the last digits.
  const CLocation origin = GetStartLocation();
  double area = 0.0;
  for (const auto& segment : HorizontalSegments()) {
    // Triangle areas are signed, so parts outside the figure cancel. An open polyline needs no
    // closing term, because a triangle from the last vertex back to the origin has no area. The
    // absolute value at the end makes the direction of travel irrelevant.
    area += Cross(segment->GetStartLocation(), origin, segment->GetEndLocation()) / 2 + SignedBulgeArea(*segment);
  }
  return std::abs(area);
}

bool CPolyRecord::HasCurves() const {
  return std::ranges::any_of(HorizontalSegments(), &CSegment::IsHorizontalCurve);
}

bool CPolyRecord::HasSpirals() const {
  return std::ranges::count(HorizontalSegments(), SegmentKind::Spiral, &CSegment::GetKind) > 0;
}

bool CPolyRecord::SelfIntersects() const {
  SegmentPointers ring = SegmentsWithLength(*this);
  if (ring.size() < 2) return false;
  const CLineSegment closing = MakeClosingLine();
  // The ring holds a pointer to this local line, so the line must outlive the loops below.
  if (!m_isIterationClosed && closing.GetLength() >= kLengthTolerance) ring.push_back(&closing);

  // Neighbours share a vertex and would count as crossing there, so they are tested for doubling
  // back instead. In a ring of four, the crossing test runs on pairs 0-2 and 1-3, while 0-3 is
  // skipped as neighbours.
  for (std::size_t first = 0; first + 1 < ring.size(); ++first) {
    if (DoublesBack(*ring[first], *ring[first + 1])) return true;
    const std::size_t end = first == 0 ? ring.size() - 1 : ring.size();  // The last segment is the first's neighbour.
    for (std::size_t second = first + 2; second < end; ++second) {
      if (IntersectLineSegments(*ring[first], *ring[second])) return true;
    }
  }
  return false;
}

PolygonSide CPolyRecord::PointInPolygon(const CLocation& point) const {
  const CLineSegment closing = MakeClosingLine();
  const int count = GetHorizontalSegmentCount();
  bool isInside = false;
  // The extra turn at index == count handles the closing line. With no segments the loop does not
  // run and the answer is Outside.
  for (int index = 0; count > 0 && index <= count; ++index) {
    const CSegment& edge = index < count ? std::as_const(*GetHorizontalSegment(index)) : closing;
    if (LiesOnChord(point, edge)) return PolygonSide::OnBoundary;
    // Counts edges crossed by a ray running east: an odd number means inside. From within a square
    // the ray meets one side, and from the west of it two.
    if (SegmentSpansY(point, edge) && CrossingSideAtY(point, edge) == RayCrossing::East) isInside = !isInside;
  }
  return isInside ? PolygonSide::Inside : PolygonSide::Outside;
}

PolygonSide CPolyRecord::PointInPolygonByFeet(const CLocation& point) const {
  bool isInside = false;
  for (const auto& segment : HorizontalSegments()) {
    const auto projection = SegmentSpansY(point, *segment) ? segment->ProjectPoint(point) : std::nullopt;
    if (!projection) continue;
    if (projection->foot.HorizontalEquals(point)) return PolygonSide::OnBoundary;
    // The perpendicular foot on a sloping line lies east of the point exactly when the line passes
    // east of it at the point's height, so the foot can stand in for the ray crossing. No closing
    // line is added here.
    if (projection->foot.x > point.x) isInside = !isInside;
  }
  return isInside ? PolygonSide::Inside : PolygonSide::Outside;
}

void CPolyRecord::AddToExtents(PlanExtents& extents) const {
  // A line begun at one point covers that point, though it has no segment to run along yet.
  if (const CSegment* first = GetFirstSegment(); first && first->GetKind() == SegmentKind::Point) {
    ExtendExtentsByLocation(extents, first->GetStartLocation());
  }
  for (const auto& segment : HorizontalSegments()) ExtendExtentsBySegment(extents, *segment);
}

void CPolyRecord::AddProfileExtents(PlanExtents& extents) const {
  if (!HasVerticalSegments()) return;
  const double firstStation = GetFirstVerticalSegment()->GetStartStation();
  // Stations are accumulated from this start, not read again from later segments. Starting at 100
  // with segments of 50 and 30, the profile covers 100, 150 and 180 in x, with elevations in y.
  double station = IsSet(firstStation) ? firstStation : GetStartStation();
  for (const auto& segment : VerticalSegments()) {
    ExtendExtentsByLocation(extents, {station, segment->GetStartLocation().z});
    if (const auto bulge = ProfileBulge(*segment)) ExtendExtentsByLocation(extents, {station + bulge->x, bulge->y});
    station += segment->GetEndStation() - segment->GetStartStation();
    ExtendExtentsByLocation(extents, {station, segment->GetEndLocation().z});
  }
}

bool CPolyRecord::IsInsideRect(double left, double top, double right, double bottom, bool /*flag*/) const {
  const auto isInside = [=](const CLocation& location) { return location.IsInsideRect(left, top, right, bottom); };
  // Three places are tested: the foot nearest to the rectangle's centre, and the two ends of the
  // polyline.
  const auto nearest = FindNearestSegment({(left + right) / 2, (top + bottom) / 2});
  return (nearest && isInside(nearest->foot)) || isInside(GetStartLocation()) || isInside(GetEndLocation());
}

}  // namespace corvane
