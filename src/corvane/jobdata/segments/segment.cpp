/*
 * Holds what the kinds of segment share: their ends, their station range and the default answers
 * for operations that a kind does not offer. The ends are either stored locations or, while the
 * segment is linked, read from two point records, so code should use the getters and not the
 * stored fields. Derived classes supply length, direction and LocationAtStation, on which the
 * generic station and line-crossing code here is built. Splitting runs through CutAt, which
 * shortens the segment and hands back the stations for the remainder.
 */
#include "corvane/jobdata/segments/segment.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/known_point_positions.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/segments/bisection.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr int kBracketSteps = 10;
constexpr std::size_t kMaxCrossings = 2;

TextId NameOfKind(SegmentKind kind) {
  switch (kind) {
    case SegmentKind::Line:
      return TextId{5719};
    case SegmentKind::Arc:
      return TextId{5720};
    case SegmentKind::Spiral:
      return TextId{5721};
    case SegmentKind::VerticalLine:
      return TextId{5722};
    case SegmentKind::VerticalParabola:
      return TextId{5723};
    case SegmentKind::VerticalCircle:
      return TextId{7033};
    case SegmentKind::Point:
      // A point has no type name: the empty id returned below makes GetTypeName give an empty
      // string.
      break;
  }
  return {};
}

CLocation LocationOrNull(const CSegment& segment, double station) {
  const auto point = segment.LocationAtStation(station);
  return point ? point->location : CLocation::InitNull();
}

}  // namespace

// The unit vector to the right of travel, for directions counterclockwise from the x axis: heading
// along x (0) gives (0, -1).
Normal Normal::OfTravel(double direction) {
  return {std::sin(direction), -std::cos(direction)};
}

double Normal::TravelDirection() const {
  return ArcTangent2(x, -y);
}

double StationPoint::DistanceAhead(const CLocation& point) const {
  // The travel vector is the normal turned back a quarter, (-normal.y, normal.x); this is the dot
  // product with it, negative for points behind.
  return (point.y - location.y) * normal.x - (point.x - location.x) * normal.y;
}

double StationPoint::OffsetOf(const CLocation& point) const {
  // Positive to the right of travel, because the normal points there.
  return (point.x - location.x) * normal.x + (point.y - location.y) * normal.y;
}

CSegment::CSegment(SegmentKind kind, const CLocation& start, const CLocation& end, bool isTangent,
                   StationRange stations)
    : m_kind(kind), m_isTangent(isTangent), m_stations(stations), m_start(start), m_end(end) {}

// Keeps the addresses of the records, which must therefore outlive the link.
CSegment::CSegment(SegmentKind kind, CPointRecord& start, CPointRecord& end, StationRange stations)
    : m_kind(kind), m_stations(stations), m_startPoint(&start), m_endPoint(&end) {}

// The polyline is not carried over, so a copy does not report its points to the source's polyline.
// The point links are set directly for the same reason that no polyline needs telling.
CSegment::CSegment(const CSegment& other)
    : CSegment(other.m_kind, other.m_start, other.m_end, other.m_isTangent, other.m_stations) {
  m_startPoint = other.m_startPoint;
  m_endPoint = other.m_endPoint;
}

QString CSegment::GetTypeName() const {
  const TextId name = NameOfKind(m_kind);
  return name ? LoadResourceString(name) : QString();
}

bool CSegment::ContainsStation(double station) const {
  return FractionAtStation(station).has_value();
}

std::optional<double> CSegment::FractionAtStation(double station) const {
  const double length = GetLength();
  const double along = station - m_stations.start;
  // For a start station of 100 and a length of 50, station 125 gives 0.5 and 151 gives nothing. A
  // station within the tolerance outside either end is accepted and clamped to 0 or 1. Checking
  // the length first prevents a division by zero.
  if (length <= 0 || along < -kStationTolerance || along > length + kStationTolerance) return std::nullopt;
  return std::clamp(along / length, 0.0, 1.0);
}

CLocation CSegment::GetStartLocation() const {
  return IsLinkedToPoints() ? KnownPointPositions::LocationOf(*m_startPoint) : m_start;
}

CLocation CSegment::GetEndLocation() const {
  return IsLinkedToPoints() ? KnownPointPositions::LocationOf(*m_endPoint) : m_end;
}

CLocation CSegment::GetMidLocation() const {
  return LocationOrNull(*this, m_stations.start + GetLength() / 2);
}

void CSegment::SetStartPoint(CPointRecord* point) {
  m_startPoint = point;
  if (m_polyline) m_polyline->NotePointUse(point);
}

void CSegment::SetEndPoint(CPointRecord* point) {
  m_endPoint = point;
  if (m_polyline) m_polyline->NotePointUse(point);
}

bool CSegment::LinkToPoints(CJobFileDoc& job, QString& name, const QString& description,
                            const KdlFeatureCodeInfoList& attributes) {
  if (IsLinkedToPoints()) return true;
  // The name goes by reference to both calls, so a change made by the first reaches the second.
  // Only the start point receives the attributes.
  CPointRecord* start = job.FindOrCreatePointAt(name, m_start, description, attributes);
  CPointRecord* end = start ? job.FindOrCreatePointAt(name, m_end, description) : nullptr;
  // Neither link is set until both points exist, so a failure never leaves the segment linked at
  // one end.
  if (!end) return false;
  SetStartPoint(start);
  SetEndPoint(end);
  return true;
}

void CSegment::Unlink() {
  // The locations must be copied while the links still stand, since the getters read through them.
  m_start = GetStartLocation();
  m_end = GetEndLocation();
  m_startPoint = nullptr;
  m_endPoint = nullptr;
}

std::optional<StationPoint> CSegment::LocationAtStation(double /*station*/) const {
  return std::nullopt;
}

std::optional<ProfilePoint> CSegment::ElevationAtStation(double /*station*/) const {
  return std::nullopt;
}

std::optional<Projection> CSegment::ProjectPoint(const CLocation& /*point*/) const {
  return std::nullopt;
}

std::vector<CLocation> CSegment::IntersectWith(const CLocation& /*point*/, double /*direction*/) const {
  return {};
}

std::vector<StationRange> CSegment::BracketLineCrossings(const CLocation& first, const CLocation& second) const {
  // The end is taken from the length, not from m_stations.end, to match the range that
  // FractionAtStation accepts.
  const StationRange whole{m_stations.start, m_stations.start + GetLength()};
  std::vector<StationRange> brackets;
  double previousStation = whole.start;
  double previousSide = 0.0;
  // Samples the segment at eleven stations and notes where it changes sides of the line. On
  // stations 100 to 150, a change between the fifth and sixth samples gives the bracket 120 to
  // 125.
  for (int step = 0; step <= kBracketSteps && brackets.size() < kMaxCrossings; ++step) {
    const double station = whole.At(static_cast<double>(step) / kBracketSteps);
    const auto point = LocationAtStation(station);
    if (!point) break;
    const double side = Cross(second, first, point->location);
    // A sample exactly on the line becomes a bracket of zero width. Its side of 0 is then
    // remembered, so the product at the next step is 0 and the same crossing is not counted twice.
    if (side == 0) brackets.push_back({station, station});
    if (side * previousSide < 0) brackets.push_back({previousStation, station});
    previousStation = station;
    previousSide = side;
  }
  return brackets;
}

std::vector<CLocation> CSegment::IntersectWithLineThrough(const CLocation& first, const CLocation& second) const {
  // Two coinciding points define no line; the side would come out as 0 at each sample and pass for
  // a crossing.
  if (first.HorizontalDistanceTo(second) <= 0) return {};
  const auto sideAt = [&](double station) { return Cross(second, first, LocationOrNull(*this, station)); };
  std::vector<CLocation> crossings;
  for (const StationRange& bracket : BracketLineCrossings(first, second)) {
    // A bracket of zero width comes back from FindSignChange as its own station, without any
    // halving.
    crossings.push_back(LocationOrNull(*this, FindSignChange(bracket, sideAt)));
  }
  return crossings;
}

void CSegment::Translate(double direction, double distance) {
  m_start = GetStartLocation().PointAtDirectionDistance(direction, distance);
  m_end = GetEndLocation().PointAtDirectionDistance(direction, distance);
}

void CSegment::RaiseBy(double /*heightDifference*/) {}

void CSegment::PlaceAt(const CLocation& /*start*/, double /*direction*/) {}

void CSegment::MoveStartTo(const CLocation& location) {
  // Once moved on its own, the segment no longer takes its direction from the one before, so a
  // later ContinueFrom keeps its own.
  m_isTangent = false;
  PlaceAt(location, GetStartDirection());
}

void CSegment::ContinueFrom(const CSegment& previous) {
  const double onward = previous.GetEndDirection();
  // A tangent segment turns to follow the previous one; others only shift. The segment's own
  // direction also serves when the previous one has none, as with a straight whose ends coincide.
  PlaceAt(previous.GetEndLocation(), m_isTangent && IsSet(onward) ? onward : GetStartDirection());
}

std::unique_ptr<CSegment> CSegment::CreateOffset(double /*offset*/, QString& /*messages*/) const {
  return nullptr;
}

std::unique_ptr<CSegment> CSegment::SplitAtFraction(double /*fraction*/) {
  return nullptr;
}

StationRange CSegment::CutAt(double fraction, const CLocation& location) {
  // Worked out before m_stations.end changes. Cutting stations 100 to 150 at 0.4 leaves 100 to 120
  // here and returns 120 to 150.
  const StationRange rest{m_stations.At(fraction), m_stations.end};
  // Must precede the new end: Unlink overwrites m_end, and a linked segment would ignore it
  // anyway.
  Unlink();
  m_end = location;
  m_stations.end = rest.start;
  return rest;
}

bool CSegment::IsEqualTo(const CSegment& other) const {
  const auto sameEnd = [this](const CLocation& mine, const CLocation& theirs) {
    // For segments that are not horizontal only the elevations of the ends are compared; their
    // place along the line is covered by the stations.
    return IsHorizontal() ? mine.HorizontalEquals(theirs) : IsNear(mine.z, theirs.z);
  };
  // Linked segments need not share point records to be equal; it is enough that both are linked
  // and their locations agree.
  return m_kind == other.m_kind && m_isTangent == other.m_isTangent && IsLinkedToPoints() == other.IsLinkedToPoints() &&
         IsNear(m_stations.start, other.m_stations.start) && IsNear(m_stations.end, other.m_stations.end) &&
         sameEnd(GetStartLocation(), other.GetStartLocation()) && sameEnd(GetEndLocation(), other.GetEndLocation());
}

bool CSegment::IsValid() const {
  return GetStartLocation().HasPosition() && GetEndLocation().HasPosition();
}

CPointSegment::CPointSegment(const CLocation& location, StationRange stations)
    : CSegment(SegmentKind::Point, location, location, false, stations) {}

CPointSegment::CPointSegment(CPointRecord& point, StationRange stations)
    : CSegment(SegmentKind::Point, point, point, stations) {}

std::unique_ptr<CSegment> CPointSegment::Clone() const {
  return std::make_unique<CPointSegment>(*this);
}

std::unique_ptr<CSegment> CPointSegment::SplitAtFraction(double fraction) {
  // Both parts stay at this one location and only the station range is divided. The remainder is
  // built from the location, so it is not linked to the point.
  const CLocation location = GetStartLocation();
  return std::make_unique<CPointSegment>(location, CutAt(fraction, location));
}

}  // namespace corvane
