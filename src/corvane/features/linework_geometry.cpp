/*
 * Works out in plan the arcs and straight pieces that linework draws through points. Most of the
 * arc work comes down to crossing two lines, chord bisectors or normals to tangents, in
 * IntersectLines, whose parameters also tell how far along each line the crossing lies. Rotations
 * and side tests share one sign, 1 for left and -1 for right, seen with x to the right and y up.
 * No state is kept, and input that fixes no single answer, such as three points in a line for a
 * circle, gives an empty optional that callers must test.
 */
#include "corvane/features/linework_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::linework {
namespace {

constexpr double kLengthTolerance = 0.0001;  // metres
// Has to stay the square of kLengthTolerance: SnapToEnd uses this one at the start of a vector and
// the other at its end.
constexpr double kSquaredTolerance = 1e-8;   // square metres: 0.1 mm squared
constexpr double kCoincidence = 0.001;       // metres, for chords and ends
constexpr double kParallel = 1e-10;
constexpr double kFullCircle = 2 * std::numbers::pi;

// Positive when b points to the left of a; its size is the length of a times the offset of b from
// it.
double Cross(const LineworkVector& a, const LineworkVector& b) {
  return a.x * b.y - a.y * b.x;
}
double Dot(const LineworkVector& a, const LineworkVector& b) {
  return a.x * b.x + a.y * b.y;
}

CLocation Midpoint(const CLocation& a, const CLocation& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double HorizontalDistanceSquared(const CLocation& a, const CLocation& b) {
  return LineworkVector::Between(a, b).HorizontalLengthSquared();
}

double MeanElevation(const CLocation& a, const CLocation& b) {
  return a.HasElevation() && b.HasElevation() ? (a.z + b.z) / 2 : kUnset;
}

LineworkVector Turned(LineworkVector vector, int turn) {
  vector.Rotate90(turn);
  return vector;
}

// The perpendicular bisector of a chord: its midpoint and the chord turned to the right.
struct Bisector {
  CLocation midpoint;
  LineworkVector direction;
};
// The direction has unit length, so a parameter along it is a distance in metres from the
// midpoint, positive to the right of the chord. A chord under 0.1 mm gives a zero direction, which
// IntersectLines then refuses.
Bisector BisectorOf(const CLocation& from, const CLocation& to) {
  LineworkVector chord = LineworkVector::Between(from, to);
  chord.MakeHorizontal();
  const double length = chord.Normalise();
  chord.Rotate90(-1);
  return {PointAlongDirection(from, LineworkVector::Between(from, to), length / 2), chord};
}

std::optional<LineIntersection> IntersectBisectors(const CLocation& a, const CLocation& b, const CLocation& c) {
  const Bisector first = BisectorOf(a, b);
  const Bisector second = BisectorOf(b, c);
  return IntersectLines(first.midpoint, first.direction, second.midpoint, second.direction);
}

// Moves a parameter that lies within 0.1 mm beyond an end of its vector onto that end.
bool SnapToEnd(double& parameter, double squaredLength) {
  if (parameter < 0 && squaredLength * parameter * parameter < kSquaredTolerance) {
    parameter = 0;
    return true;
  }
  const double reach = std::sqrt(squaredLength) + kLengthTolerance;
  if (parameter > 1 && squaredLength * parameter * parameter < reach * reach) {
    parameter = 1;
    return true;
  }
  return false;
}

TurnSide TurnOf(const CLocation& start, const LineworkVector& incoming, const CLocation& end) {
  switch (SideOfLine(start, incoming, end)) {
    case 1:
      return TurnSide::Left;
    case 0:
      return TurnSide::On;
    default:
      return TurnSide::Right;
  }
}

// Parallel tangents: a half circle across the gap between them, with the straight remainder along one tangent.
std::optional<TwoTangentCurve> HalfCircleBetweenParallels(const CLocation& start, const LineworkVector& incoming,
                                                          const CLocation& end, const LineworkVector& outgoing) {
  // Any second point on the incoming tangent will do for the test. An end on that line leaves no
  // gap for a half circle to span.
  const CLocation ahead = PointAlongDirection(start, incoming, 1);
  if (IsOnLine(start, ahead, end)) return std::nullopt;
  // Tangents that run the same way need a reverse curve, which one arc cannot make.
  if (Dot(incoming, outgoing) > 0) return std::nullopt;

  TwoTangentCurve curve;
  curve.turn = TurnOf(start, incoming, end);
  // Near zero means that the start lies square across from the end, so the gap itself is the
  // diameter and no straight piece is needed.
  const double p = ProjectionParameter(end, outgoing, start);
  if (std::abs(p) < kLengthTolerance) {
    curve.kind = TwoTangentKind::Arc;
    curve.centre = Midpoint(start, end);
    curve.radius = std::sqrt(HorizontalDistanceSquared(start, end)) / 2;
    curve.tangentPoint = end;
    return curve;
  }
  LineworkVector along = incoming;
  along.MakeHorizontal();
  along.Normalise();
  // Signed distance of the end along the incoming tangent. From (0,0) heading (1,0) to an end at
  // (5,4) it is 5: the line runs to (5,0) and the arc has centre (5,2) and radius 2. With the end
  // at (-5,4) it is -5: the arc about (0,2) comes first, reaches (0,4), and the line runs back
  // from there to the end.
  const double aheadDistance = Dot(along, LineworkVector::Between(start, end));
  if (aheadDistance >= 0) {
    // The end lies further on: run straight along the incoming tangent to opposite the end, then turn.
    curve.tangentPoint = PointAlongDirection(start, along, aheadDistance);
    curve.kind = aheadDistance < kCoincidence ? TwoTangentKind::ArcFromNearStart : TwoTangentKind::LineThenArc;
    curve.centre = Midpoint(curve.tangentPoint, end);
    curve.radius = std::sqrt(HorizontalDistanceSquared(curve.centre, end));
  } else {
    // The end lies behind: turn at once, then run straight along the outgoing tangent to the end.
    curve.tangentPoint = PointAlongDirection(end, along, -aheadDistance);
    curve.kind = -aheadDistance < kCoincidence ? TwoTangentKind::ArcToNearEnd : TwoTangentKind::ArcThenLine;
    curve.centre = Midpoint(start, curve.tangentPoint);
    curve.radius = std::sqrt(HorizontalDistanceSquared(curve.centre, start));
  }
  return curve;
}

}  // namespace

// The height difference counts only when both ends have an elevation; otherwise z stays unset and
// Length falls back to the plan length.
LineworkVector LineworkVector::Between(const CLocation& from, const CLocation& to) {
  const double dz = from.HasElevation() && to.HasElevation() ? to.z - from.z : kUnset;
  return {to.x - from.x, to.y - from.y, dz};
}

double LineworkVector::Length() const {
  return IsSet(z) ? std::sqrt(x * x + y * y + z * z) : HorizontalLength();
}

double LineworkVector::HorizontalLength() const {
  return std::sqrt(HorizontalLengthSquared());
}

// Returns the length from before the scaling. Below 0.1 mm it gives 0 and a zero x and y instead
// of dividing by almost nothing, so a caller that needs a direction has to allow for none.
double LineworkVector::Normalise() {
  const double length = Length();
  if (length < kLengthTolerance) {
    x = y = 0;
    if (!IsSet(z)) z = 0;
    return 0;
  }
  x /= length;
  y /= length;
  if (IsSet(z)) z /= length;
  return length;
}

// 1 turns left, taking (1,0) to (0,1); any other value turns right, taking it to (0,-1). The old x
// is kept because the first assignment overwrites it, and z is not touched.
void LineworkVector::Rotate90(int turn) {
  const double oldX = x;
  if (turn == 1) {
    x = -y;
    y = oldX;
  } else {
    x = y;
    y = -oldX;
  }
}

double LineworkVector::Direction() const {
  return std::atan2(y, x);
}

// Counterclockwise angle from one direction to the other, never negative. From 170 to -170 degrees
// the difference is -340, and one full circle added makes it 20.
double AngleTo(const LineworkVector& from, const LineworkVector& to) {
  double angle = to.Direction() - from.Direction();
  while (angle < 0) angle += kFullCircle;
  return angle;
}

// The step is measured in plan and keeps the elevation of the starting location. A negative
// distance steps backwards, and a direction too short to normalise leaves the point where it is.
CLocation PointAlongDirection(const CLocation& location, LineworkVector direction, double distance) {
  direction.MakeHorizontal();
  direction.Normalise();
  return {location.x + direction.x * distance, location.y + direction.y * distance, location.z};
}

// Gives 1 for a point on the left, -1 on the right. From (0,0) along (1,0), the point (0,1) makes
// g -1 and so gives 1. Zero needs an exact hit, with no tolerance, unlike the side from
// OffsetAndSide.
int SideOfLine(const CLocation& origin, const LineworkVector& direction, const CLocation& point) {
  const double g = (origin.y - point.y) * direction.x + (point.x - origin.x) * direction.y;
  if (g == 0) return 0;
  return g < 0 ? 1 : -1;
}

int SideOfPointToSegment(const CLocation& from, const CLocation& to, const CLocation& point) {
  return SideOfLine(from, LineworkVector::Between(from, to), point);
}

// The first flag wins when both are set, and the side is that of the other line's point as seen
// from the chosen line. With neither set the side is left.
int SelectSide(const CLocation& first, const LineworkVector& firstDirection, const CLocation& second,
               const LineworkVector& secondDirection, bool useFirst, bool useSecond) {
  if (useFirst) return SideOfLine(first, firstDirection, second);
  if (useSecond) return SideOfLine(second, secondDirection, first);
  return 1;
}

OffsetSide OffsetAndSide(const CLocation& from, const CLocation& to, const CLocation& point) {
  const LineworkVector line = LineworkVector::Between(from, to);
  const LineworkVector toPoint = LineworkVector::Between(from, point);
  const double squaredLength = line.HorizontalLengthSquared();
  // A line this short has no direction, so it counts as a point: the plain distance from it, and
  // no side.
  if (squaredLength < kSquaredTolerance) return {toPoint.HorizontalLengthSquared(), 0};
  // The cross product is the line's length times the offset, so its square over the squared length
  // is the squared offset. From (0,0) to (10,0) with the point (3,2), m is 20 and 400 / 100 gives
  // 4, an offset of 2 m to the left.
  const double m = Cross(line, toPoint);
  const double squaredOffset = m * m / squaredLength;
  if (squaredOffset < kSquaredTolerance) return {squaredOffset, 0};
  return {squaredOffset, m > 0 ? 1 : -1};
}

// A fraction of the direction's own length, not metres: along (10,0) from the origin the point
// (3,2) gives 0.3. A direction under 0.1 mm gives 0.
double ProjectionParameter(const CLocation& origin, const LineworkVector& direction, const CLocation& point) {
  const double squaredLength = direction.HorizontalLengthSquared();
  if (squaredLength < kSquaredTolerance) return 0;
  return Dot(direction, LineworkVector::Between(origin, point)) / squaredLength;
}

// Tests the endless line through both points, not just the stretch between them.
bool IsOnLine(const CLocation& first, const CLocation& second, const CLocation& point) {
  const LineworkVector line = LineworkVector::Between(first, second);
  const double squaredLength = line.HorizontalLengthSquared();
  if (squaredLength < kSquaredTolerance) return HorizontalDistanceSquared(first, point) < kSquaredTolerance;
  const double t = ProjectionParameter(first, line, point);
  // Far beyond the ends a tiny angle is a large offset, so the test is turned round to the nearer pair.
  if (t < -1) return OffsetAndSide(point, second, first).squaredOffset < kSquaredTolerance;
  // With the points at (0,0) and (1,0), a point at (100,0.005) is 5 mm off their line, but the
  // second point is only 0.05 mm off the line from the first to it, so it counts as on the line.
  if (t > 2) return OffsetAndSide(first, point, second).squaredOffset < kSquaredTolerance;
  return OffsetAndSide(first, second, point).squaredOffset < kSquaredTolerance;
}

std::optional<LineIntersection> IntersectLines(const CLocation& first, const LineworkVector& u, const CLocation& second,
                                               const LineworkVector& w) {
  const double uu = u.HorizontalLengthSquared();
  const double ww = w.HorizontalLengthSquared();
  const double larger = std::max(uu, ww);
  if (larger < kSquaredTolerance) return std::nullopt;
  // Dividing the squared cross product by the larger squared length leaves the smaller one times
  // the squared sine of the angle. For unit vectors the lines count as parallel below about
  // 0.00001 radians, and a zero vector on either side is refused here too.
  const double k = w.x * u.y - w.y * u.x;
  if (k * k / larger < kParallel) return std::nullopt;
  const LineworkVector d = LineworkVector::Between(first, second);
  LineIntersection result;
  result.alongFirst = (w.x * d.y - w.y * d.x) / k;
  result.alongSecond = (u.x * d.y - u.y * d.x) / k;
  // Both parameters are snapped before the location is worked out, and the location follows the
  // first line's parameter only. A snap on the second line sets the flag without moving the point.
  const bool firstSnapped = SnapToEnd(result.alongFirst, uu);
  const bool secondSnapped = SnapToEnd(result.alongSecond, ww);
  result.snapped = firstSnapped || secondSnapped;
  result.location = {first.x + u.x * result.alongFirst, first.y + u.y * result.alongFirst};
  return result;
}

std::optional<CLocation> CircleCentreFromChord(const CLocation& from, const CLocation& to, double radius, int turn,
                                               bool near) {
  LineworkVector chord = LineworkVector::Between(from, to);
  chord.MakeHorizontal();
  const double length = chord.HorizontalLength();
  // The chord may exceed the diameter by less than 0.1 mm, in which case its midpoint is the
  // centre. That also keeps the root below from going negative.
  if (length < kCoincidence || 2 * radius + kLengthTolerance <= length) return std::nullopt;
  const CLocation midpoint = Midpoint(from, to);
  if (2 * radius - kLengthTolerance < length) return midpoint;
  // From (0,0) to (6,0) with radius 5 and turn 1, the centre lies 4 m left of the midpoint, at
  // (3,4). Without near it is (3,-4), the centre of the longer arc that turns the same way.
  chord.Rotate90(turn);
  if (!near) chord.Reverse();
  return PointAlongDirection(midpoint, chord, std::sqrt(radius * radius - length * length / 4));
}

std::optional<Circle> CircleThroughThreePoints(const CLocation& a, const CLocation& b, const CLocation& c) {
  const std::optional<LineIntersection> crossing = IntersectBisectors(a, b, c);
  if (!crossing) return std::nullopt;
  // The first bisector points right of the chord from a to b, so a negative parameter puts the
  // centre on its left and gives -1.
  return Circle{crossing->location, std::sqrt(HorizontalDistanceSquared(b, crossing->location)),
                crossing->alongFirst < 0 ? -1 : 1};
}

std::optional<ThreePointArc> ArcThroughThreePoints(const CLocation& a, const CLocation& b, const CLocation& c) {
  const std::optional<LineIntersection> crossing = IntersectBisectors(a, b, c);
  if (!crossing) return std::nullopt;
  ThreePointArc arc;
  arc.centre = crossing->location;
  arc.radius = std::sqrt(HorizontalDistanceSquared(b, arc.centre));
  // A middle point left of the chord from a to c means that the path bends right, hence -1.
  // Through (0,0), (1,1) and (2,0) the arc runs clockwise. CircleCentreFromChord takes its turn
  // with the same sign.
  arc.turn = SideOfPointToSegment(a, c, b) == 1 ? -1 : 1;
  const OffsetSide centre = OffsetAndSide(a, c, arc.centre);
  arc.centreToChord = std::sqrt(centre.squaredOffset);
  // The centre on the side of the middle point makes the arc longer than a half circle.
  arc.minor = !((centre.side == 1 && arc.turn == -1) || (centre.side == -1 && arc.turn == 1));
  return arc;
}

std::optional<CentreRadius> TangentArcCentre(const CLocation& tangentPoint, const LineworkVector& tangent,
                                             const CLocation& farPoint, int side) {
  LineworkVector chord = LineworkVector::Between(tangentPoint, farPoint);
  chord.MakeHorizontal();
  const CLocation midpoint = Midpoint(tangentPoint, farPoint);
  // The centre is where the chord's bisector meets the normal to the tangent. A far point on the
  // tangent itself makes the two parallel, and there is no arc.
  const std::optional<LineIntersection> crossing =
      IntersectLines(midpoint, Turned(chord, side), tangentPoint, Turned(tangent, side));
  if (!crossing) return std::nullopt;
  return CentreRadius{crossing->location, std::sqrt(HorizontalDistanceSquared(tangentPoint, crossing->location))};
}

std::optional<TwoTangentCurve> TwoTangentArc(const CLocation& start, const LineworkVector& incoming,
                                             const CLocation& end, const LineworkVector& outgoing, int side) {
  const std::optional<LineIntersection> crossing = IntersectLines(start, incoming, end, outgoing);
  if (!crossing) return HalfCircleBetweenParallels(start, incoming, end, outgoing);
  // The tangents must meet ahead of the start and behind the end.
  if ((crossing->alongFirst > 0) == (crossing->alongSecond > 0)) return std::nullopt;

  const CLocation& pi = crossing->location;
  LineworkVector back = incoming;
  back.Reverse();
  // The angle between the tangents at their crossing. An arc that touches both at a distance t
  // from the crossing has the radius t times the tangent of half this angle; the absolute value
  // below covers angles over a half circle.
  const double halfAngle = AngleTo(back, outgoing) / 2;
  const double startRadius = std::abs(std::tan(halfAngle) * std::sqrt(HorizontalDistanceSquared(start, pi)));
  const double endRadius = std::abs(std::tan(halfAngle) * std::sqrt(HorizontalDistanceSquared(pi, end)));
  const int towards = side == 1 ? 1 : -1;

  TwoTangentCurve curve;
  curve.turn = TurnOf(start, incoming, end);
  if (std::abs(startRadius - endRadius) <= kLengthTolerance) {
    curve.kind = TwoTangentKind::Arc;
    curve.radius = startRadius;
    curve.centre = PointAlongDirection(start, Turned(incoming, towards), startRadius);
    curve.tangentPoint = end;
    return curve;
  }
  // A straight piece towards a crossing ahead leaves the arc the shorter tangent, so the smaller
  // radius fits. With the crossing behind the start, the straight piece leads away from it and the
  // larger one fits. From (0,0) along (1,0) to (10,15) along (0,1), turning left, the radii are 10
  // and 15: the arc of 10 about (0,10) ends at (10,10), and 5 m of line follow.
  const bool takeEnd = crossing->alongFirst >= 0 ? endRadius < startRadius : endRadius > startRadius;
  if (takeEnd) {
    curve.radius = endRadius;
    curve.centre = PointAlongDirection(end, Turned(outgoing, towards), endRadius);
    // Pythagoras on the radius at the tangent point gives the straight length. Rounding can push
    // the difference just under zero, hence the max.
    const double along =
        std::sqrt(std::max(0.0, HorizontalDistanceSquared(start, curve.centre) - endRadius * endRadius));
    curve.tangentPoint = PointAlongDirection(start, incoming, along);
    curve.kind = along < kCoincidence ? TwoTangentKind::ArcFromNearStart : TwoTangentKind::LineThenArc;
  } else {
    curve.radius = startRadius;
    curve.centre = PointAlongDirection(start, Turned(incoming, towards), startRadius);
    const double along =
        std::sqrt(std::max(0.0, HorizontalDistanceSquared(end, curve.centre) - startRadius * startRadius));
    curve.tangentPoint = PointAlongDirection(end, outgoing, -along);
    curve.kind = along < kCoincidence ? TwoTangentKind::ArcToNearEnd : TwoTangentKind::ArcThenLine;
  }
  return curve;
}

std::optional<FittedArc> FitArcByMeanCentreOffset(std::span<const CLocation> points) {
  if (points.size() < 3) return std::nullopt;
  const CLocation& first = points.front();
  if (first.HorizontalDistanceTo(points.back()) < kCoincidence) {
    // A run that comes back to its start ends at the point before.
    if (points.size() < 4) return std::nullopt;
    // Only the span gets shorter; first still refers to the same point. The new last point must
    // lie clear of the start too, or there is no chord to measure from.
    points = points.first(points.size() - 1);
    if (first.HorizontalDistanceTo(points.back()) < kCoincidence) return std::nullopt;
  }
  const CLocation& last = points.back();
  double sum = 0;
  const std::span<const CLocation> interior = points.subspan(1, points.size() - 2);
  for (const CLocation& point : interior) {
    const std::optional<Circle> circle = CircleThroughThreePoints(first, point, last);
    // One interior point in line with the ends gives up the whole fit, whereas
    // FitArcByChordOffsets passes over such a point.
    if (!circle) return std::nullopt;
    const OffsetSide offset = OffsetAndSide(first, last, circle->centre);
    // Offsets to the right of the chord count as positive, so centres on opposite sides cancel: 3
    // m right and 1 m left average to 1 m right. The rotation below turns towards the side of the
    // mean.
    sum += offset.side == 1 ? -std::sqrt(offset.squaredOffset) : std::sqrt(offset.squaredOffset);
  }
  const double mean = sum / static_cast<double>(interior.size());
  LineworkVector across = LineworkVector::Between(first, last);
  across.MakeHorizontal();
  across.Rotate90(mean >= 0 ? -1 : 1);
  FittedArc arc;
  arc.centre = PointAlongDirection(Midpoint(first, last), across, std::abs(mean));
  const double radius = first.HorizontalDistanceTo(arc.centre);
  // Called only to refuse a chord and radius that make no arc; the centre stays the one from the
  // mean.
  if (!CircleCentreFromChord(first, last, radius, 1, true)) return std::nullopt;
  arc.centre.z = MeanElevation(first, last);
  return arc;
}

std::optional<FittedArc> FitArcByChordOffsets(std::span<const CLocation> points) {
  if (points.size() < 3) return std::nullopt;
  const CLocation& first = points.front();
  const CLocation& last = points.back();
  const double chord = first.HorizontalDistanceTo(last);
  if (chord < kCoincidence) return std::nullopt;
  std::optional<int> turn;
  double sum = 0;
  int count = 0;
  // The last point is in this range too, but with it twice the second bisector has no direction,
  // so it yields no arc and is skipped like a point in line with the ends.
  for (const CLocation& point : points.subspan(1)) {
    const std::optional<ThreePointArc> arc = ArcThroughThreePoints(first, point, last);
    if (!arc) continue;
    // Points on both sides of the chord would need arcs that bend both ways, so the fit is given
    // up.
    if (turn && *turn != arc->turn) return std::nullopt;
    turn = arc->turn;
    // Arcs longer than a half circle count as negative, so the sign of the sum tells which kind
    // prevails.
    sum += arc->minor ? arc->centreToChord : -arc->centreToChord;
    ++count;
  }
  if (!turn) return std::nullopt;
  // The count is at least 1 here, since it rises whenever the turn is set. With a 6 m chord and
  // offsets of 3 and 5 from shorter arcs, the mean is 4 and the radius is the root of 9 + 16,
  // which is 5.
  const double meanOffset = std::abs(sum / count);
  const double radius = std::sqrt(chord * chord / 4 + meanOffset * meanOffset);
  FittedArc arc;
  arc.minor = sum >= 0;
  const std::optional<CLocation> centre = CircleCentreFromChord(first, last, radius, *turn, arc.minor);
  if (!centre) return std::nullopt;
  arc.centre = *centre;
  arc.centre.z = MeanElevation(first, last);
  return arc;
}

}  // namespace corvane::linework
