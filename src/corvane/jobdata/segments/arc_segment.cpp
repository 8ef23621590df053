/*
 * Models a circular arc in plan from its two ends, centre, radius and turn. The central angle is
 * not stored: GetDelta works it out from the ends, and length, areas, station lookups and
 * projections build on it. Directions run counterclockwise from the x axis, so a left turn counts
 * as positive, and offsets are positive to the right of travel. The radius is a value of its own
 * that is not measured again, so code that moves the arc must move the ends and the centre
 * together.
 */
#include "corvane/jobdata/segments/arc_segment.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/curve_solver.h"
#include "corvane/core/known_point_positions.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCannotOffsetArc{5725};
constexpr std::uint16_t kCurvaturePartBits = 0x0F00;
constexpr std::uint16_t kExtentPartBits = 0xF000;

}  // namespace

// RecomputeDefinition casts raw bits to the enum, so a value that matches no enumerator, such as
// 0x500, can arrive here; it yields the radius.
double ArcPartValue(ArcCurvaturePart part, const CurveParts& curve) {
  switch (part) {
    case ArcCurvaturePart::Delta:
      return curve.delta;
    case ArcCurvaturePart::DegreeArc:
      return curve.degreeArc;
    case ArcCurvaturePart::DegreeChord:
      return curve.degreeChord;
    case ArcCurvaturePart::Radius:
      break;
  }
  return curve.radius;
}

// None and values outside the enumerators yield 0, which is also what a fresh ArcDefinition holds
// as its extent.
double ArcPartValue(ArcExtentPart part, const CurveParts& curve) {
  switch (part) {
    case ArcExtentPart::Delta:
      return curve.delta;
    case ArcExtentPart::Length:
      return curve.length;
    case ArcExtentPart::Chord:
      return curve.chord;
    case ArcExtentPart::Tangent:
      return curve.tangent;
    case ArcExtentPart::MiddleOrdinate:
      return curve.middleOrdinate;
    case ArcExtentPart::External:
      return curve.external;
    case ArcExtentPart::None:
      break;
  }
  return 0.0;
}

CArcSegment::CArcSegment(const CLocation& start, const CLocation& centre, const CLocation& end, Turn turn,
                         bool isTangent, StationRange stations)
    : CSegment(SegmentKind::Arc, start, end, isTangent, stations),
      m_turn(turn),
      m_radius(start.HorizontalDistanceTo(centre)),
      m_centre(centre) {
  // Set in the body because GetDelta reads the ends, turn, radius and centre, which must all be in
  // place first.
  m_definition = {ArcCurvaturePart::Radius, ArcExtentPart::Delta, m_radius, GetDelta()};
}

// The start is passed as the end too, only until LayOut has worked out the centre and the real
// end.
CArcSegment::CArcSegment(const CLocation& start, double direction, double radius, double delta, Turn turn,
                         bool isTangent, StationRange stations)
    : CSegment(SegmentKind::Arc, start, start, isTangent, stations),
      m_turn(turn),
      m_radius(radius),
      m_definition{ArcCurvaturePart::Radius, ArcExtentPart::Delta, radius, delta} {
  LayOut(start, direction, delta);
}

// The last initialiser reads m_radius, so that field must stay declared before m_definition. The
// extent part is left at None, as RecomputeDefinition(0) also does for a linked arc.
CArcSegment::CArcSegment(CPointRecord& start, const CLocation& centre, CPointRecord& end, Turn turn,
                         StationRange stations)
    : CSegment(SegmentKind::Arc, start, end, stations),
      m_turn(turn),
      m_radius(KnownPointPositions::LocationOf(start).HorizontalDistanceTo(centre)),
      m_centre(centre),
      m_definition{.curvatureValue = m_radius} {}

std::unique_ptr<CSegment> CArcSegment::Clone() const {
  return std::make_unique<CArcSegment>(*this);
}

/// The angle from the start to the location, turning as the arc does.
double CArcSegment::SweepTo(const CLocation& location) const {
  const CLocation start = GetStartLocation();
  // Cross and dot product give the signed angle at the centre, counterclockwise positive. The turn
  // sign mirrors it for a right turn, and mod2PI makes it positive: from due east of the centre to
  // due north is 90 degrees for a left arc and 270 for a right one.
  return mod2PI(TurnSign(m_turn) * std::atan2(Cross(start, m_centre, location), Dot(start, m_centre, location)));
}

double CArcSegment::GetDelta() const {
  if (m_radius <= 0 || !IsValid()) return 0.0;
  const CLocation end = GetEndLocation();
  // Must come before SweepTo, which for coinciding ends gives an angle near 0 or, through
  // rounding, just under a full turn.
  if (IsFullCircle()) return kTwoPi;
  return SweepTo(end);
}

bool CArcSegment::IsFullCircle() const {
  return GetStartLocation().HorizontalDistanceTo(GetEndLocation()) < kStationTolerance;
}

bool CArcSegment::IsLargeArc() const {
  if (IsFullCircle()) return true;
  // A left arc shorter than a half circle has its centre to the left of the line from start to
  // end; past the half circle the centre changes sides. Right arcs mirror this, hence the
  // comparison with the turn.
  return TurnsLeft() != (SideOfLine(m_centre, GetStartLocation(), GetEndLocation()) == LineSide::Left);
}

// Code 0x2300, for example, splits into 0x300 and 0x2000: degree of curve by arc, and length. Code
// 0 gives radius and delta for an arc with its own ends, but radius alone for one linked to
// points. The geometry is not touched.
void CArcSegment::RecomputeDefinition(std::uint16_t code) {
  const bool namesCurvature = (code & kCurvaturePartBits) != 0;
  m_definition.curvaturePart = namesCurvature ? ArcCurvaturePart(code & kCurvaturePartBits) : ArcCurvaturePart::Radius;
  m_definition.extentPart =
      code == 0 && !IsLinkedToPoints() ? ArcExtentPart::Delta : ArcExtentPart(code & kExtentPartBits);

  CurveSolver curve;
  curve.SetRadius(m_radius);
  curve.SetDelta(GetDelta());
  if (!curve.Solve()) return;
  m_definition.curvatureValue = ArcPartValue(m_definition.curvaturePart, curve);
  m_definition.extentValue = ArcPartValue(m_definition.extentPart, curve);
}

std::optional<CLocation> CArcSegment::LocationAtFraction(double fraction) const {
  if (m_radius <= 0 || !IsValid()) return std::nullopt;
  CLocation location = GetStartLocation();
  // Halfway along a left arc of 90 degrees, the start is turned 45 degrees counterclockwise about
  // the centre; on a right arc, 45 degrees clockwise.
  location.RotateAbout(m_centre, TurnSign(m_turn) * fraction * GetDelta());
  return location;
}

std::optional<Normal> CArcSegment::NormalAt(const CLocation& location) const {
  if (m_radius <= 0 || location.HorizontalEquals(m_centre)) return std::nullopt;
  // On a left arc the centre lies to the left, so outwards is to the right of travel; a right arc
  // needs the opposite sign. Dividing by the radius gives unit length only for a location on the
  // circle.
  const CLocation outwards = location.Difference(m_centre).Scale(TurnSign(m_turn) / m_radius);
  return Normal{outwards.x, outwards.y};
}

double CArcSegment::DirectionAt(const CLocation& location) const {
  const double outwards = m_centre.InverseTo(location).direction;
  // The tangent is square to the radius: due east of the centre, a left arc heads north and a
  // right arc south. At the centre itself there is no direction, so the result is unset.
  return IsSet(outwards) ? outwards + TurnSign(m_turn) * kHalfPi : kUnset;
}

double CArcSegment::SectorArea() const {
  return m_radius * m_radius * GetDelta() / 2;
}

double CArcSegment::SegmentArea() const {
  // Takes the triangle between centre and chord off the sector. With radius 10 and 90 degrees that
  // is 78.54 - 50 = 28.54. Beyond a half circle the sine is negative, so the triangle is added
  // instead.
  return SectorArea() - m_radius * m_radius * std::sin(GetDelta()) / 2;
}

std::array<CLocation, 4> CArcSegment::GetCircleExtremes() const {
  const double x = m_centre.x;
  const double y = m_centre.y;
  return {{{x, y + m_radius}, {x + m_radius, y}, {x, y - m_radius}, {x - m_radius, y}}};
}

bool CArcSegment::IsDirectionWithin(double direction) const {
  // The braces matter: std::minmax on an initializer list returns copies, whereas its two-argument
  // form would return references to temporaries that are already gone.
  const auto [low, high] = std::minmax({mod2PI(GetStartDirection()), mod2PI(GetEndDirection())});
  return low < direction && direction < high;
}

std::optional<StationPoint> CArcSegment::LocationAtStation(double station) const {
  const auto fraction = FractionAtStation(station);
  const auto location = fraction ? LocationAtFraction(*fraction) : std::nullopt;
  const auto normal = location ? NormalAt(*location) : std::nullopt;
  if (!normal) return std::nullopt;
  return StationPoint{*location, *normal};
}

/// Nothing when the location lies more than the angle `slack` beyond either end.
std::optional<double> CArcSegment::DistanceAlongTo(const CLocation& onCircle, double slack) const {
  const double sweep = SweepTo(onCircle);
  const double delta = GetDelta();
  if (sweep <= delta + slack) return m_radius * std::min(sweep, delta);
  // A location just before the start has swept almost a full turn, so it is recognised here and
  // snapped to distance 0. One just past the end was capped at delta above.
  if (sweep >= kTwoPi - slack) return 0.0;
  return std::nullopt;
}

std::optional<Projection> CArcSegment::ProjectPoint(const CLocation& point) const {
  if (!point.HasPosition() || !IsValid()) return std::nullopt;
  const double fromCentre = m_centre.HorizontalDistanceTo(point);
  // From the centre all points of the arc are equally near, so the start is chosen, and the
  // division by fromCentre below is avoided.
  if (fromCentre < kLengthTolerance) {
    return Projection{GetStartStation(), -TurnSign(m_turn) * m_radius, GetStartLocation(), this};
  }
  // The foot on the point's own side of the centre is tried first, then the one opposite. On a
  // left arc of radius 100, a point 120 from the centre gets offset 20; one 30 beyond the centre,
  // reached from the far side, gets -130.
  for (const double side : {1.0, -1.0}) {
    const CLocation foot = Interpolate(m_centre.WithElevation(kUnset), point, side * m_radius / fromCentre);
    if (const auto along = DistanceAlongTo(foot, kLengthTolerance / fromCentre)) {
      return Projection{GetStartStation() + *along, TurnSign(m_turn) * (side * fromCentre - m_radius), foot, this};
    }
  }
  return std::nullopt;
}

std::vector<CLocation> CArcSegment::IntersectWith(const CLocation& point, double direction) const {
  if (m_radius <= 0 || !IsSet(direction)) return {};
  const double centreOffset = StationPoint{point, Normal::OfTravel(direction)}.OffsetOf(m_centre);
  // The tolerance lets a line that misses the circle by a hair still count as a tangent.
  if (std::abs(centreOffset) > m_radius + kLengthTolerance) return {};

  // Points from the centre to the line: a centre to the right of the line looks left to it. Within
  // the tolerance toLine may be slightly negative, which still matches the direction chosen.
  const double towardsLine = centreOffset > kLengthTolerance ? direction + kHalfPi : direction - kHalfPi;
  const double toLine = centreOffset > kLengthTolerance ? centreOffset : -centreOffset;
  const double spread = std::acos(std::clamp(toLine / m_radius, -1.0, 1.0));
  std::vector<CLocation> crossings;
  // Which crossing comes first depends on the side of the centre, so the result is not ordered
  // along the line or the arc.
  for (const double radial : {towardsLine + spread, towardsLine - spread}) {
    const CLocation onCircle = m_centre.PointAtDirectionDistance(radial, m_radius);
    if (DistanceAlongTo(onCircle, kLengthTolerance / m_radius)) crossings.push_back(onCircle);
  }
  return crossings;
}

void CArcSegment::Translate(double direction, double distance) {
  CSegment::Translate(direction, distance);
  m_centre = m_centre.PointAtDirectionDistance(direction, distance);
}

void CArcSegment::PlaceAt(const CLocation& start, double direction) {
  // The angle is read from the present ends and centre before LayOut replaces them.
  LayOut(start, direction, GetDelta());
}

void CArcSegment::LayOut(const CLocation& start, double direction, double delta) {
  // The centre comes first because the end is found by turning the start about it. From (0, 0)
  // heading along x, a left arc of radius 100 and 90 degrees gets its centre at (0, 100) and its
  // end at (100, 100).
  m_centre = start.PointAtDirectionDistance(direction + TurnSign(m_turn) * kHalfPi, m_radius);
  CLocation end = start;
  end.RotateAbout(m_centre, TurnSign(m_turn) * delta);
  SetStartLocation(start);
  SetEndLocation(end);
}

std::unique_ptr<CSegment> CArcSegment::CreateOffset(double offset, QString& messages) const {
  // Offset 5 on radius 100 gives 105 for a left arc and 95 for a right one. An offset that reaches
  // or passes the centre leaves no positive radius and ends in the message.
  const double newRadius = m_radius + TurnSign(m_turn) * offset;
  if (m_radius >= kLengthTolerance && newRadius > 0) {
    const CLocation start = Interpolate(m_centre, GetStartLocation().WithElevation(kUnset), newRadius / m_radius);
    const CLocation end = Interpolate(m_centre, GetEndLocation().WithElevation(kUnset), newRadius / m_radius);
    if (!start.HorizontalEquals(end)) return std::make_unique<CArcSegment>(start, m_centre, end, m_turn);
  }
  messages += LoadResourceString(kCannotOffsetArc);
  return nullptr;
}

std::unique_ptr<CSegment> CArcSegment::SplitAtFraction(double fraction) {
  const auto cut = LocationAtFraction(fraction);
  if (!cut) return nullptr;
  // Copied before CutAt, which makes the cut this arc's new end.
  const CLocation end = GetEndLocation();
  return std::make_unique<CArcSegment>(*cut, m_centre, end, m_turn, true, CutAt(fraction, *cut));
}

bool CArcSegment::IsEqualTo(const CSegment& other) const {
  if (!CSegment::IsEqualTo(other)) return false;
  // The cast is valid because the base comparison has already required equal kinds.
  const auto& arc = static_cast<const CArcSegment&>(other);
  return m_turn == arc.m_turn && IsNear(m_radius, arc.m_radius) && IsNear(m_centre.x, arc.m_centre.x) &&
         IsNear(m_centre.y, arc.m_centre.y) && m_definition.GetCode() == arc.m_definition.GetCode() &&
         IsNear(m_definition.curvatureValue, arc.m_definition.curvatureValue) &&
         IsNear(m_definition.extentValue, arc.m_definition.extentValue);
}

bool CArcSegment::IsValid() const {
  return CSegment::IsValid() && m_centre.HasPosition();
}

std::optional<CLocation> ArcCentreFromChord(const CLocation& start, const CLocation& end, double radius, bool largeArc,
                                            Turn turn) {
  const auto [chord, direction] = start.InverseTo(end);
  CurveSolver curve;
  curve.SetRadius(radius);
  curve.SetChord(chord);
  curve.largeArc = largeArc;
  if (!curve.Solve() || curve.length < kLengthTolerance) return std::nullopt;
  // Start, centre and end form an isosceles triangle with delta at the centre, so the angle at the
  // start is (pi - delta) / 2. Radius 100 and chord 100 give 60 degrees for the small arc; the
  // large one, delta 300, gives -60 and puts the centre across the chord.
  const double toCentre = direction + TurnSign(turn) * (kPi - curve.delta) / 2;
  const CLocation centre = start.WithElevation(kUnset).PointAtDirectionDistance(toCentre, curve.radius);
  // Confirms that the centre found from the start is also one radius from the end.
  if (!IsNear(centre.HorizontalDistanceTo(end), curve.radius)) return std::nullopt;
  return centre;
}

std::optional<CLocation> ArcCentreFromPoints(const CPointRecord& start, const CPointRecord& end, double radius,
                                             bool largeArc, Turn turn) {
  return ArcCentreFromChord(start.GetGridLocation(), end.GetGridLocation(), radius, largeArc, turn);
}

}  // namespace corvane
