/*
 * Works out crossings, angles, triangles and curve elevations from grid coordinates. Dot and Cross
 * carry the side tests, the clipping and the line-circle crossing: their signs tell ahead from
 * behind and left from right. IntersectLines and CircleThroughThreePoints both reduce to
 * IntersectDirections. Lines that are parallel and triangles that fall flat give an empty result,
 * so callers must test for one.
 */
#include "corvane/core/plane_geometry.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr double kParallelSine = 1e-6;
constexpr double kNoLength = 1e-12;
// Compared with a dot product, so in square metres: on a 100 m line it lets a point lie 1e-8 m
// beyond an end.
constexpr double kBetweenSlack = 1e-6;
// The discriminant carries the line's squared length, so the miss still taken as touching shrinks
// as the line grows: about 5e-8 for a radius of 100 and a line of 10.
constexpr double kTangentDiscriminant = 0.001;

/// Circles that miss or overlap by less than this share of the size of their coordinates touch: a thousand times and
/// more the rounding of a distance worked out from grid coordinates, and a few micrometres at the largest of them.
constexpr double kTouchingShare = 1e-12;

double TouchingTolerance(const CLocation& firstCentre, double firstRadius, const CLocation& secondCentre,
                         double secondRadius) {
  return kTouchingShare * std::max({1.0, std::abs(firstCentre.x), std::abs(firstCentre.y), std::abs(secondCentre.x),
                                    std::abs(secondCentre.y), std::abs(firstRadius), std::abs(secondRadius)});
}

double AngleOpposite(double opposite, double first, double second) {
  // Law of cosines: for 5 opposite 3 and 4 the cosine is (9 + 16 - 25) / 24 = 0, a right angle.
  // Rounding can carry it just past 1, where the arc cosine is NaN, hence the clamp.
  const double cosine = (first * first + second * second - opposite * opposite) / (2 * first * second);
  return std::acos(std::clamp(cosine, -1.0, 1.0));
}

bool IsZeroLength(double length) {
  return CompareValues(length, Comparison::Equal, 0.0);
}

double GradeBetween(const CLocation& from, const CLocation& to) {
  return IsZeroLength(to.x - from.x) ? 0.0 : (to.z - from.z) / (to.x - from.x);
}

}  // namespace

double Dot(const CLocation& first, const CLocation& origin, const CLocation& second) {
  return (first.x - origin.x) * (second.x - origin.x) + (first.y - origin.y) * (second.y - origin.y);
}

double Cross(const CLocation& first, const CLocation& origin, const CLocation& second) {
  return (first.x - origin.x) * (second.y - origin.y) - (first.y - origin.y) * (second.x - origin.x);
}

LineSide SideOfLine(const CLocation& point, const CLocation& from, const CLocation& to) {
  const double length = from.HorizontalDistanceTo(to);
  const double cross = Cross(to, from, point);
  // Dividing by the length leaves the perpendicular distance. The length is tested first, so that
  // a line without one never divides; an unset length is below zero and ends here too.
  if (length < kNoLength || std::abs(cross / length) < kLengthTolerance) return LineSide::On;
  return cross > 0 ? LineSide::Left : LineSide::Right;
}

bool SameSideOfLine(const CLocation& first, const CLocation& second, const CLocation& from, const CLocation& to) {
  return SideOfLine(first, from, to) == SideOfLine(second, from, to);
}

bool IsBetween(const CLocation& point, const CLocation& from, const CLocation& to) {
  // Each product is positive while the point lies ahead of one end as seen towards the other. When
  // the ends coincide both are 0 and the point passes.
  return Dot(point, from, to) >= -kBetweenSlack && Dot(point, to, from) >= -kBetweenSlack;
}

CLocation Interpolate(const CLocation& from, const CLocation& to, double fraction) {
  const bool hasElevations = from.HasElevation() && to.HasElevation();
  return {std::lerp(from.x, to.x, fraction), std::lerp(from.y, to.y, fraction),
          hasElevations ? std::lerp(from.z, to.z, fraction) : kUnset};
}

std::optional<CLocation> IntersectDirections(const CLocation& first, const CLocation& second, double firstDirection,
                                             double secondDirection) {
  if (!IsSet(firstDirection) || !IsSet(secondDirection)) return std::nullopt;
  const double sine = std::sin(firstDirection - secondDirection);
  if (std::abs(sine) < kParallelSine) return std::nullopt;
  const CLocation gap = second.Difference(first);
  // Crossing both sides of first + t * u = second + s * v with v removes s. From the origin
  // heading 0, and from (10, -5) heading pi/2, the sine is -1 and t is -10 / -1 = 10: they meet at
  // (10, 0). A negative t lies behind the first point.
  const double along = (std::cos(secondDirection) * gap.y - std::sin(secondDirection) * gap.x) / sine;
  return first.WithElevation(kUnset).PointAtDirectionDistance(firstDirection, along);
}

std::optional<LineCrossing> IntersectLines(const CLocation& firstStart, const CLocation& secondStart,
                                           const CLocation& firstEnd, const CLocation& secondEnd) {
  const Inverse first = firstStart.InverseTo(firstEnd);
  const Inverse second = secondStart.InverseTo(secondEnd);
  // Must precede the crossing: coincident points have no direction to cross, and an unset distance
  // is below the tolerance as well.
  if (first.distance < kLengthTolerance || second.distance < kLengthTolerance) return std::nullopt;
  const auto crossing = IntersectDirections(firstStart, secondStart, first.direction, second.direction);
  if (!crossing) return std::nullopt;
  return LineCrossing{*crossing, Dot(*crossing, firstStart, firstEnd) / first.distance};
}

std::vector<CLocation> IntersectLineCircle(const CLocation& from, const CLocation& to, const CLocation& centre,
                                           double radius) {
  const CLocation run = to.Difference(from);
  const double lengthSquared = Dot(to, from, to);
  const double cross = Cross(from, centre, to);
  // The cross product is the line's length times the centre's distance d from it, so this is the
  // squared length times (r * r - d * d). For the line from (0, 3) to (10, 3) and a radius of 5
  // about the origin: 2500 - 900 = 1600.
  const double discriminant = radius * radius * lengthSquared - cross * cross;
  if (lengthSquared == 0 || discriminant <= -kTangentDiscriminant) return {};

  const CLocation foot = centre.WithElevation(kUnset).AddScaledVector(cross / lengthSquared, run.y, -run.x);
  if (discriminant <= 0) return {foot};
  // A fraction of the run, not a length: 40 / 100 = 0.4 of (10, 0) gives (4, 3) and (-4, 3). The
  // sign turns a southbound run round, so that the northern point comes first.
  const double halfChord = (run.y < 0 ? -1.0 : 1.0) * std::sqrt(discriminant) / lengthSquared;
  return {foot.AddScaledVector(halfChord, run.x, run.y), foot.AddScaledVector(-halfChord, run.x, run.y)};
}

std::vector<CLocation> IntersectCircles(const CLocation& firstCentre, double firstRadius, const CLocation& secondCentre,
                                        double secondRadius) {
  const auto [apart, direction] = firstCentre.InverseTo(secondCentre);
  if (apart < kLengthTolerance) return {};
  const double tolerance = TouchingTolerance(firstCentre, firstRadius, secondCentre, secondRadius);
  // Both gaps are negative where circles cross twice: radii 5 and 3 at 4 apart give -4 and -2. At
  // 10 apart the gap outside is 2, at 1 apart the gap inside is 1.
  const double gapOutside = apart - (firstRadius + secondRadius);
  const double gapInside = std::abs(firstRadius - secondRadius) - apart;
  if (gapOutside > tolerance || gapInside > tolerance) return {};

  const CLocation start = firstCentre.WithElevation(kUnset);
  if (gapOutside >= -tolerance) return {start.PointAtDirectionDistance(direction, firstRadius)};
  // Touching from inside: on the far side of the smaller circle from the larger one's centre.
  if (gapInside >= -tolerance)
    return {start.PointAtDirectionDistance(direction, firstRadius >= secondRadius ? firstRadius : -firstRadius)};

  // Distance from the first centre to the common chord, negative when that lies behind the centre.
  // Two radii of 5 at 6 apart give 36 / 12 = 3, and half the chord is 4.
  const double along = (firstRadius * firstRadius - secondRadius * secondRadius + apart * apart) / (2 * apart);
  const CLocation foot = start.PointAtDirectionDistance(direction, along);
  const double halfChord = std::sqrt(std::max(0.0, firstRadius * firstRadius - along * along));
  const double across = along < 0 ? direction - kHalfPi : direction + kHalfPi;
  return {foot.PointAtDirectionDistance(across, halfChord), foot.PointAtDirectionDistance(across, -halfChord)};
}

std::vector<CLocation> ClipPolygonLeftOf(std::span<const CLocation> polygon, const CLocation& from,
                                         const CLocation& to) {
  std::vector<CLocation> kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const CLocation& current = polygon[i];
    const CLocation& next = polygon[(i + 1) % polygon.size()];
    // Signed distances from the line, both times its length, which cancels in the cut's fraction:
    // 30 and -10 cut at 30 / 40 = 0.75 of the side. A line without length makes both 0 and keeps
    // the whole polygon.
    const double here = Cross(to, from, current);
    const double there = Cross(to, from, next);
    if (here >= 0) kept.push_back(current);
    // A corner on the line is kept once, as itself: only a side that passes from one side to the other is cut.
    if ((here > 0 && there < 0) || (here < 0 && there > 0))
      kept.push_back(Interpolate(current, next, here / (here - there)));
  }
  return kept;
}

std::optional<VertexAngle> AngleAtVertex(double ax, double ay, double vx, double vy, double bx, double by) {
  const Inverse toA = DistanceAndDirection(vx, vy, ax, ay);
  const Inverse toB = DistanceAndDirection(vx, vy, bx, by);
  if (toA.distance == 0 || toB.distance == 0) return std::nullopt;
  const double turned = mod2PI(toB.direction) - mod2PI(toA.direction);
  // Directions of pi/2 to a and 0 to b differ by -pi/2, hence 3 pi/2; equal directions become a
  // full turn, not 0.
  const double angle = turned > 0 ? turned : turned + kTwoPi;
  return VertexAngle{angle, kTwoPi - angle};
}

std::optional<CornerAngles> ComputeAnglesBetweenLines(const CLocation& first, const CLocation& vertex,
                                                      const CLocation& third) {
  if (!first.HasPosition() || !vertex.HasPosition() || !third.HasPosition()) return std::nullopt;
  const std::optional<VertexAngle> corner = AngleAtVertex(first.x, first.y, vertex.x, vertex.y, third.x, third.y);
  if (!corner) return std::nullopt;
  // Equals the angle plus pi, as walking in reverses the direction to the first point. Straight
  // on, pi gives 0; coming from the west and leaving north, 3 pi/2 gives pi/2, a left turn.
  return CornerAngles{corner->angle, corner->explement, mod2PI(3 * kPi - corner->explement)};
}

std::optional<double> AngleAtVertex(const CLocation& first, const CLocation& vertex, const CLocation& third) {
  if (vertex.HorizontalDistanceTo(first) <= 0 || vertex.HorizontalDistanceTo(third) <= 0) return std::nullopt;
  // Unlike the arc cosine of the dot product, this keeps its precision near 0 and pi.
  return std::atan2(std::abs(Cross(first, vertex, third)), Dot(first, vertex, third));
}

double ZenithAngleTo(const CLocation& from, const CLocation& to) {
  const double verticalAngle = from.VerticalAngleTo(to);
  return IsSet(verticalAngle) ? ZenithFromVerticalAngle(verticalAngle) : kUnset;
}

std::optional<Triangle> TriangleFromSidesAndAngle(double sideA, double angleC, double sideB) {
  const double thirdSquared = sideA * sideA + sideB * sideB - 2 * sideA * sideB * std::cos(angleC);
  if (thirdSquared <= 0) return std::nullopt;
  // With C at the origin and A on the axis at sideB, B lies at (a cos C, a sin C), and this is its
  // direction from A. Obtuse angles come out right, where an arc sine would fold them back.
  const double angleA = std::atan2(sideA * std::sin(angleC), sideB - sideA * std::cos(angleC));
  return Triangle{.sideA = sideA,
                  .sideB = sideB,
                  .sideC = std::sqrt(thirdSquared),
                  .angleA = angleA,
                  .angleB = kPi - angleC - angleA,
                  .angleC = angleC,
                  .area = std::abs(sideA * sideB * std::sin(angleC)) / 2};
}

std::optional<Triangle> TriangleFromThreeSides(double sideA, double sideB, double sideC) {
  const double a = std::abs(sideA);
  const double b = std::abs(sideB);
  const double c = std::abs(sideC);
  // The signs of the sides were dropped above. The sums are compared strictly, so 1, 2 and 3,
  // which lie flat, give nothing.
  if (std::min({a, b, c}) < kLengthTolerance || a + b <= c || b + c <= a || c + a <= b) return std::nullopt;
  const double angleA = AngleOpposite(a, b, c);
  return Triangle{a, b, c, angleA, AngleOpposite(b, c, a), AngleOpposite(c, a, b), b * c * std::sin(angleA) / 2};
}

std::optional<ArcCircle> CircleThroughThreePoints(const CLocation& start, const CLocation& end,
                                                  const CLocation& through) {
  // The centre is where the perpendicular bisectors of the chords from start to end and from start
  // to through meet; points in line make those parallel.
  const auto centre =
      IntersectDirections(Interpolate(start, end, 0.5), Interpolate(start, through, 0.5),
                          start.InverseTo(end).direction + kHalfPi, start.InverseTo(through).direction + kHalfPi);
  if (!centre) return std::nullopt;
  const double startRadius = centre->HorizontalDistanceTo(start);
  const double endRadius = centre->HorizontalDistanceTo(end);
  if (!IsNear(startRadius, endRadius) || std::min(startRadius, endRadius) < kLengthTolerance) return std::nullopt;
  // An arc that turns left bulges to the right of its chord.
  return ArcCircle{*centre, LeftIf(Cross(end, start, through) < 0)};
}

double AsymmetricCurveElevation(const CLocation& start, const CLocation& intersection, const CLocation& end,
                                double lengthIn, double lengthOut, double station) {
  const double gradeIn = GradeBetween(start, intersection);
  const double gradeOut = GradeBetween(intersection, end);
  const bool isIncoming = station < intersection.x;
  const CLocation& tangentPoint = isIncoming ? start : end;
  const double ownLength = isIncoming ? lengthIn : lengthOut;
  const double otherLength = isIncoming ? lengthOut : lengthIn;

  // Negative on the outgoing side, where the tangent is followed back from the end; squaring drops
  // the sign for the offset from it.
  const double run = station - tangentPoint.x;
  const double onTangent = tangentPoint.z + (isIncoming ? gradeIn : gradeOut) * run;
  if (IsZeroLength(ownLength) || IsZeroLength(lengthIn + lengthOut)) return onTangent;
  // Weighting by the opposite length makes the two parabolas meet: grades of 0.02 and -0.02 with
  // 100 in and 50 out both pass 0.667 below the intersection.
  const double gradeChange = (gradeOut - gradeIn) * otherLength / (lengthIn + lengthOut);
  return onTangent + run * run * gradeChange / (2 * ownLength);
}

}  // namespace corvane
