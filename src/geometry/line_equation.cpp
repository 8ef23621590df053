/*
 * Works on unbounded lines stored as a·x + b·y = c, from building them out of two points up to
 * laying a back-and-forth path over an area. Parallels and perpendiculars come straight from the
 * coefficients, which are not normalised, so the norm travels with them and divides wherever a
 * true length is needed. The signed distance to a line underlies the projections, the limits and
 * the side test that finds crossings with a polyline. The grid shifts one line step by step and
 * joins those crossings.
 */
#include "geometry/line_equation.h"

#include <algorithm>

#include "geometry/polyline.h"

namespace geometry {
namespace {

// Serves as a length, as the sine of an angle and as a grid spacing.
constexpr double kTiny = 1e-12;
constexpr double kSmallestNormProduct = 1e-14;

bool HasDirection(const LINE& line) {
  return line.norm >= kTiny;
}

}  // namespace

// From (0, 0) to (0, 10) this gives a = 10, b = 0, c = 0 and norm 10, so the point (3, 5) lies at
// 30 / 10 = 3, on the right.
LINE LineEquationTwoPoints(const CPoint2D& from, const CPoint2D& to) {
  const double a = to.GetDY(from);
  const double b = from.GetDX(to);
  return {a, b, a * from.x() + b * from.y(), to.GetDistance(from)};
}

LINE LineEquationOffset(const LINE& line, double distance) {
  return {line.a, line.b, line.c + distance * line.norm, line.norm};
}

LINE LineEquationPerpendicular(const LINE& line, const CPoint2D& through) {
  // The direction turns a quarter to the left, so distances from the new line grow in the old
  // line's direction.
  return {-line.b, line.a, line.a * through.y() - line.b * through.x(), line.norm};
}

double LineEquationDistToPoint(const LINE& line, const CPoint2D& point) {
  // Without a direction each point is at 0, which the side test in CSegment::Intersect takes as
  // right, so such a line crosses nothing.
  return HasDirection(line) ? (line.a * point.x() + line.b * point.y() - line.c) / line.norm : 0;
}

CPoint2D LineEquationProjectPoint(const LINE& line, const CPoint2D& point) {
  if (!HasDirection(line)) return point;
  return point + CPoint2D(line.a / line.norm, line.b / line.norm) * -LineEquationDistToPoint(line, point);
}

CPoint2D LineEquationPointOffset(const LINE& line, const CPoint2D& point, double distance) {
  return LineEquationProjectPoint(LineEquationOffset(line, distance), point);
}

std::optional<CPoint2D> LineEquationPointMove(const LINE& line, const CPoint2D& point, double distance) {
  if (!HasDirection(line)) return std::nullopt;
  return point + CPoint2D(-line.b, line.a) * (distance / line.norm);
}

std::optional<CPoint2D> LineEquationIntersectLines(const LINE& first, const LINE& second) {
  // Cramer's rule. Divided by the norms, the determinant is the sine of the angle between the lines.
  const double determinant = first.a * second.b - second.a * first.b;
  if (!HasDirection(first) || !HasDirection(second) || std::abs(determinant) < kTiny * first.norm * second.norm)
    return std::nullopt;
  return CPoint2D((first.c * second.b - second.c * first.b) / determinant,
                  (first.a * second.c - second.a * first.c) / determinant);
}

std::pair<LINE, LINE> LineEquationLineLimits(const LINE& line, const CPolyline& polyline, double margin) {
  double rightmost = -CRect2D::kLargest;
  double leftmost = CRect2D::kLargest;
  for (const CPoint3D& vertex : polyline.GetPoints()) {
    const double distance = LineEquationDistToPoint(line, vertex);
    rightmost = std::max(rightmost, distance);
    leftmost = std::min(leftmost, distance);
  }
  return {LineEquationOffset(line, rightmost + std::abs(margin)),
          LineEquationOffset(line, leftmost - std::abs(margin))};
}

std::optional<std::array<CPoint2D, 4>> LineEquationEnvelop(const LINE& line, const CPolyline& polyline) {
  if (polyline.GetNumPoints() == 0 || !HasDirection(line)) return std::nullopt;
  // The vertex chosen does not matter, since the limits are measured from wherever this line runs.
  const LINE across = LineEquationPerpendicular(line, polyline.GetPoint(polyline.GetNumPoints() / 2));
  const auto [right, left] = LineEquationLineLimits(line, polyline, 0);
  const auto [front, back] = LineEquationLineLimits(across, polyline, 0);
  // The two lines are perpendicular and have a direction, so the intersection exists.
  const auto corner = [](const LINE& side, const LINE& end) { return *LineEquationIntersectLines(side, end); };
  return std::array{corner(right, front), corner(right, back), corner(left, back), corner(left, front)};
}

CSegment CSegment::LineOffset(double distance) const {
  CSegment parallel = *this;
  parallel.m_line = LineEquationOffset(m_line, distance);
  return parallel;
}

CSegment CSegment::LinePerpendicular(const CPoint2D& through) const {
  CSegment perpendicular = *this;
  perpendicular.m_line = LineEquationPerpendicular(m_line, through);
  return perpendicular;
}

CPolyline CSegment::Intersect(const CPolyline& polyline) const {
  const auto isOnRight = [this](const CPoint2D& point) { return DistanceToPoint(point) >= 0; };
  CPolyline crossings;
  const auto vertices = polyline.GetPoints();
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    // A vertex on the line counts as right. Ends on different sides also ensure that the crossing
    // of the two unbounded lines falls on this edge.
    if (isOnRight(vertices[i - 1]) == isOnRight(vertices[i])) continue;
    if (const auto crossing = Intersect(CSegment(vertices[i - 1], vertices[i]))) crossings.AddPoint(*crossing);
  }
  return crossings;
}

std::optional<double> CSegment::GetAngle(const CSegment& other) const {
  const double norms = m_line.norm * other.m_line.norm;
  if (norms < kSmallestNormProduct) return std::nullopt;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  return std::acos(std::clamp(GetDotProduct(other) / norms, -1.0, 1.0));
}

CPolyline BuildLinearGrid(const CPoint2D& from, const CPoint2D& to, const CPolyline& boundary, double spacing) {
  CPolyline path;
  // A spacing of 0 would repeat the same pass forever; the negated test catches NaN too.
  if (!(std::abs(spacing) > kTiny)) return path;

  // The first line may lie on the boundary's edge, so one miss is allowed.
  const CSegment start(from, to);
  CPoint2D position = from;
  // Misses add up and are not reset. Going north from (0, 0) by 4 over a square from 0 to 10, x =
  // 0 misses, 4 and 8 cross, and 12 ends the loop.
  for (int pass = 0, misses = 0; misses < 2; ++pass) {
    const CPolyline crossings = start.LineOffset(pass * spacing).Intersect(boundary);
    if (crossings.GetNumPoints() == 0) {
      ++misses;
      continue;
    }
    CPoint3D nearEnd = crossings.GetPointLast();
    CPoint3D farEnd = crossings.GetPointFirst();
    // Starting at the end nearer to the last position alternates the passes: up at x = 4, then
    // down at x = 8.
    if (position.GetDistance(nearEnd) > position.GetDistance(farEnd)) std::swap(nearEnd, farEnd);
    path.AddPoint(nearEnd);
    path.AddPoint(farEnd);
    position = farEnd;
  }
  return path;
}

}  // namespace geometry
