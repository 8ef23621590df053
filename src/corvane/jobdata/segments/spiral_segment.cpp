/*
 * Lays out transition curves and answers station, projection, crossing, offset and area questions
 * about them. The constructors reduce the two radii to a sharper and a flatter end and cache the
 * sharper end's coordinates; without those, or with too short a length, the spiral has no shape
 * and most answers are empty. PointAt turns a distance from the start into a location and normal,
 * and projection and crossings search along it for a change of sign. Laying the spiral out again
 * moves the start and direction first, because PointAt reads both.
 */
#include "corvane/jobdata/segments/spiral_segment.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/segments/bisection.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCannotOffsetSpiral{5726};
constexpr double kEndSnap = 0.0005;
constexpr double kSameParameter = 1e-12;
constexpr int kCrossingSteps = 10;
constexpr int kAreaSteps = 100;

// Zero stands for a straight end, so negative and infinite radii are folded into it before any
// comparison of radii.
double FiniteOrZero(double radius) {
  return radius <= 0 || IsInfiniteRadius(radius) ? 0.0 : radius;
}

// Absorbs rounding in station differences: on a length of 50, a distance of 49.9997 becomes 50 and
// one of -0.0003 becomes 0. The start wins if both ends are that close.
double SnapToEnds(double distance, double length) {
  if (IsNear(distance, 0.0, kEndSnap)) return 0.0;
  return IsNear(distance, length, kEndSnap) ? length : distance;
}

SpiralPlacement PlacementOf(Turn turn, bool isEntry) {
  if (turn == Turn::Left) return isEntry ? SpiralPlacement::EntryLeft : SpiralPlacement::ExitLeft;
  return isEntry ? SpiralPlacement::EntryRight : SpiralPlacement::ExitRight;
}

}  // namespace

// The start doubles as a provisional end. The delegated constructor has to set the parameters
// first, since PlaceAt needs them to compute the real end.
CCvSpiralSegment::CCvSpiralSegment(SpiralKind kind, const CLocation& start, double direction, double length,
                                   double radius, SpiralSense sense, Turn turn, bool isTangent, StationRange stations)
    : CCvSpiralSegment(kind, start, start, length, sense == SpiralSense::Entry ? 0.0 : radius,
                       sense == SpiralSense::Entry ? radius : 0.0, direction, turn, stations) {
  SetTangent(isTangent);
  PlaceAt(start, direction);
}

// Keeps the given end as it is, without checking it against the one that the length and radii
// would produce.
CCvSpiralSegment::CCvSpiralSegment(SpiralKind kind, const CLocation& start, const CLocation& end, double length,
                                   double startRadius, double endRadius, double direction, Turn turn,
                                   StationRange stations)
    : CSegment(SegmentKind::Spiral, start, end, false, stations), m_turn(turn), m_startDirection(direction) {
  SetParameters(kind, length, FiniteOrZero(startRadius), FiniteOrZero(endRadius));
}

void CCvSpiralSegment::SetParameters(SpiralKind kind, double length, double startRadius, double endRadius) {
  // Start 500 and end 200 tighten, as do 0 and 300; 200 and 500, or 300 and 0, flatten out. Equal
  // radii count as tightening. The shape's radius is thus the smaller of two finite ones, or the
  // finite one beside a straight.
  m_isCurvatureIncreasing = startRadius == 0 || (endRadius > 0 && endRadius <= startRadius);
  m_shape = {.kind = kind,
             .radius = m_isCurvatureIncreasing ? endRadius : startRadius,
             .otherRadius = m_isCurvatureIncreasing ? startRadius : endRadius,
             .length = length};
  // Derived from the shape, so it has to be renewed whenever the shape changes. Two straight ends
  // leave the radius 0 and give no far end.
  m_farEnd = m_shape.radius > 0 ? TransitionPoint(m_shape, length) : std::nullopt;
}

std::unique_ptr<CSegment> CCvSpiralSegment::Clone() const {
  return std::make_unique<CCvSpiralSegment>(*this);
}

double CCvSpiralSegment::GetOffsetLength() const {
  if (m_shape.otherRadius <= m_shape.radius) return 0.0;
  // Follows from curvature that grows evenly from the straight. A length of 60 between radii 500
  // and 200 gives 60 * 200 / 300 = 40, so the whole spiral is 100 long. The check above keeps
  // equal radii from dividing by zero.
  return m_shape.length * m_shape.radius / (m_shape.otherRadius - m_shape.radius);
}

double CCvSpiralSegment::GetSpiralAngle() const {
  return m_shape.radius > 0 ? (m_shape.length + GetOffsetLength()) / (2 * m_shape.radius) : 0.0;
}

double CCvSpiralSegment::GetEndDirection() const {
  // The angle between the two ends is the same whichever way the spiral is run, so entry and exit
  // need no separate case.
  if (m_farEnd) return m_startDirection + TurnSign(m_turn) * m_farEnd->theta;
  // Even a spiral without a formula turns by its length times its mean curvature.
  const double curvatures = IsCompound() ? 1 / m_shape.radius + 1 / m_shape.otherRadius : 0.0;
  return m_startDirection + TurnSign(m_turn) * m_shape.length * curvatures / 2;
}

std::optional<CLocation> CCvSpiralSegment::ComputePI() const {
  const CLocation start = GetStartLocation();
  const auto crossing = IntersectDirections(start, GetEndLocation(), m_startDirection, GetEndDirection());
  if (!crossing) return std::nullopt;
  return crossing->WithElevation(start.z);
}

std::optional<SpiralPoint> CCvSpiralSegment::LocalCoordinates(double distance) const {
  if (!HasShape()) return std::nullopt;
  const double fromStart = SnapToEnds(distance, m_shape.length);
  // The formula runs from the flatter end, so the distance is turned round for a spiral that
  // flattens out.
  const double fromFlatterEnd = m_isCurvatureIncreasing ? fromStart : m_shape.length - fromStart;
  const double leadIn = GetOffsetLength();
  if (leadIn == 0) return TransitionPoint(m_shape, fromFlatterEnd);
  // A compound spiral is read as the end piece of a simple one. With a lead-in of 40 and a length
  // of 60, the point 30 from the flatter end is 70 along a spiral of 100.
  return TransitionPoint({.kind = m_shape.kind, .radius = m_shape.radius, .length = leadIn + m_shape.length},
                         leadIn + fromFlatterEnd);
}

std::optional<SpiralParameters> CCvSpiralSegment::ParametersAtStation(double station) const {
  const auto point = ContainsStation(station) ? LocalCoordinates(station - GetStartStation()) : std::nullopt;
  if (!point) return std::nullopt;
  const auto [theta, x, y] = *point;
  return SpiralParameters{theta, y - m_shape.radius * (1 - std::cos(theta)), x - m_shape.radius * std::sin(theta), x,
                          y};
}

/// For a spiral that has a shape. `distance` is measured from the start.
StationPoint CCvSpiralSegment::PointAt(double distance) const {
  // Directions become azimuths by subtraction from a quarter turn, and the same subtraction turns
  // them back below. The far end is dereferenced here, so callers check HasShape first.
  const SpiralLocation start{GetStartLocation(), kHalfPi - m_startDirection};
  const SpiralLocation placed = TransitionLocation(PlacementOf(m_turn, m_isCurvatureIncreasing), start, m_shape,
                                                   SnapToEnds(distance, m_shape.length), *m_farEnd)
                                    .value_or(SpiralLocation{CLocation::InitNull()});
  return {placed.location, Normal::OfTravel(kHalfPi - placed.azimuth)};
}

std::optional<StationPoint> CCvSpiralSegment::LocationAtStation(double station) const {
  if (!HasShape() || !ContainsStation(station)) return std::nullopt;
  return PointAt(station - GetStartStation());
}

double CCvSpiralSegment::SegmentArea() const {
  if (!HasShape()) return 0.0;
  const CLocation start = GetStartLocation();
  CLocation previous = start;
  double area = 0.0;
  for (int step = 1; step <= kAreaSteps; ++step) {
    const CLocation next = PointAt(m_shape.length * step / kAreaSteps).location;
    // Triangles fanned out from the start add up to the area because the spiral bends one way. The
    // first one is flat, as its previous point is the start itself.
    area += std::abs(Cross(previous, start, next)) / 2;
    previous = next;
  }
  return area;
}

std::optional<Projection> CCvSpiralSegment::ProjectPoint(const CLocation& point) const {
  if (!HasShape() || !point.HasPosition()) return std::nullopt;
  const auto aheadOf = [&](double distance) { return PointAt(distance).DistanceAhead(point); };
  const double pastStart = aheadOf(0.0);
  const double pastEnd = aheadOf(m_shape.length);
  // A point behind the start's normal or ahead of the end's has no foot on the spiral; the
  // tolerance still admits points on the normals themselves.
  if (pastStart < -kStationTolerance || pastEnd > kStationTolerance) return std::nullopt;

  double distance = m_shape.length;
  if (pastStart <= kStationTolerance) {
    distance = 0.0;
  } else if (pastEnd < -kStationTolerance) {
    // Here the point is ahead of the start and behind the end, so the sign changes in between,
    // where the tangent distance is zero.
    distance = FindSignChange({0.0, m_shape.length}, aheadOf);
  }
  const StationPoint foot = PointAt(distance);
  return Projection{GetStartStation() + distance, foot.OffsetOf(point), foot.location, this};
}

/// The distances from the start, in order, at which the spiral meets or touches the line.
std::vector<double> CCvSpiralSegment::SampleCrossings(const StationPoint& line) const {
  const auto offsetAt = [&](double distance) { return line.OffsetOf(PointAt(distance).location); };
  const auto slopeAt = [&](double distance) {
    const Normal normal = PointAt(distance).normal;
    return normal.x * line.normal.y - normal.y * line.normal.x;
  };

  // Between the places where it runs parallel to the line, the spiral can cross it once at most.
  std::vector<double> bounds{0.0};
  for (int step = 0; step < kCrossingSteps; ++step) {
    const StationRange piece{m_shape.length * step / kCrossingSteps, m_shape.length * (step + 1) / kCrossingSteps};
    // Zero counts as positive on both sides of the comparison, so a parallel place that falls on a
    // step boundary is not found twice.
    if ((slopeAt(piece.start) < 0) != (slopeAt(piece.end) < 0)) bounds.push_back(FindSignChange(piece, slopeAt));
  }
  bounds.push_back(m_shape.length);

  std::vector<double> crossings;
  double previousBound = 0.0;
  double previousOffset = 0.0;
  for (const double bound : bounds) {
    const bool touches = IsNear(offsetAt(bound), 0.0);
    const double offset = touches ? 0.0 : offsetAt(bound);
    // Offsets 5, -3, 4 at three bounds give a crossing in both pieces. A touching bound is set to
    // exactly 0, so neither neighbouring piece is searched and the touch is listed once, by the
    // next line.
    if (offset * previousOffset < 0) crossings.push_back(FindSignChange({previousBound, bound}, offsetAt));
    // When two bounds in a row touch, the spiral runs along the line between them and the first
    // one stands for both.
    if (touches && (crossings.empty() || previousOffset != 0)) crossings.push_back(bound);
    previousBound = bound;
    previousOffset = offset;
  }
  return crossings;
}

std::vector<CLocation> CCvSpiralSegment::IntersectWith(const CLocation& point, double direction) const {
  if (!HasShape() || !IsSet(direction)) return {};
  std::vector<CLocation> crossings;
  for (const double distance : SampleCrossings({point, Normal::OfTravel(direction)})) {
    crossings.push_back(PointAt(distance).location);
  }
  return crossings;
}

void CCvSpiralSegment::PlaceAt(const CLocation& start, double direction) {
  // Without a formula the end can only be carried along.
  const auto [chord, chordDirection] = GetStartLocation().InverseTo(GetEndLocation());
  // The chord turns with the start direction: at 0.3 with an old direction of 0.1 and a new one of
  // 0.5, it ends up at 0.7. This must be worked out before the start and direction are
  // overwritten.
  const CLocation carriedEnd = start.PointAtDirectionDistance(chordDirection + direction - m_startDirection, chord);
  m_startDirection = direction;
  SetStartLocation(start);
  SetEndLocation(HasShape() ? PointAt(m_shape.length).location : carriedEnd);
}

/// The offset must leave a radius, and must stay short of the place where the two end normals meet.
bool CCvSpiralSegment::CanOffset(double offset) const {
  // Testing the sharper radius is enough, since a finite radius at the other end is at least as
  // large and shifts by the same amount.
  if (!HasShape() || m_shape.radius + TurnSign(m_turn) * offset < kLengthTolerance) return false;
  const CLocation start = GetStartLocation();
  const CLocation end = GetEndLocation();
  const auto meeting = IntersectDirections(start, end, m_startDirection + kHalfPi, GetEndDirection() + kHalfPi);
  // Parallel normals never meet and set no limit. Otherwise the nearer end decides, on whichever
  // side the offset lies.
  return !meeting ||
         std::abs(offset) < std::min(start.HorizontalDistanceTo(*meeting), end.HorizontalDistanceTo(*meeting));
}

std::unique_ptr<CSegment> CCvSpiralSegment::CreateOffset(double offset, QString& messages) const {
  const auto refuse = [&messages] {
    messages += LoadResourceString(kCannotOffsetSpiral);
    return nullptr;
  };
  if (!CanOffset(offset)) return refuse();
  const CLocation start = PointAt(0.0).AtOffset(offset);
  const CLocation end = PointAt(m_shape.length).AtOffset(offset);
  // Coinciding ends would leave a chord, and so a length, of zero.
  if (start.HorizontalEquals(end)) return refuse();

  // The length scales with the chord: if a chord of 100 becomes 95, a length of 101 becomes 95.95.
  const double stretch = start.HorizontalDistanceTo(end) / GetStartLocation().HorizontalDistanceTo(GetEndLocation());
  // A straight end stays straight, so its 0 must not be shifted like a real radius.
  const auto moved = [&](double radius) { return radius > 0 ? radius + TurnSign(m_turn) * offset : 0.0; };
  auto copy =
      std::make_unique<CCvSpiralSegment>(m_shape.kind, start, end, m_shape.length * stretch, moved(GetStartRadius()),
                                         moved(GetEndRadius()), m_startDirection, m_turn);
  // A simple copy is laid out afresh, so that its end agrees with its own formula; a compound one
  // keeps the parallel's end.
  if (!IsCompound()) copy->MoveStartTo(start);
  return copy;
}

bool CCvSpiralSegment::IsEqualTo(const CSegment& other) const {
  if (!CSegment::IsEqualTo(other)) return false;
  // The cast requires a spiral, so the base comparison has to come first and refuse other kinds.
  const auto& spiral = static_cast<const CCvSpiralSegment&>(other);
  // The far end is left out because it follows from the shape. Directions are compared as angles,
  // so a full turn makes no difference, while lengths and radii have to agree almost exactly.
  return m_shape.kind == spiral.m_shape.kind && m_turn == spiral.m_turn &&
         m_isCurvatureIncreasing == spiral.m_isCurvatureIncreasing &&
         SmallerAngleBetween(m_startDirection, spiral.m_startDirection) < kOneArcSecond &&
         IsNear(m_shape.length, spiral.m_shape.length, kSameParameter) &&
         IsNear(m_shape.radius, spiral.m_shape.radius, kSameParameter) &&
         IsNear(m_shape.otherRadius, spiral.m_shape.otherRadius, kSameParameter);
}

}  // namespace corvane
