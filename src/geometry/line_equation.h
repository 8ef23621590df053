#pragma once

#include <array>
#include <optional>
#include <utility>

#include "geometry/points.h"

// Unbounded lines of the plane. Distances and offsets are positive to the right of the line's direction.
namespace geometry {

class CPolyline;

/// The line a·x + b·y = c. Its direction is (-b, a), and `norm` is that vector's length: 0 for a line through one
/// point.
struct LINE {
  double a = 0;
  double b = 0;
  double c = 0;
  double norm = 0;
};

LINE LineEquationTwoPoints(const CPoint2D& from, const CPoint2D& to);
LINE LineEquationOffset(const LINE& line, double distance);
LINE LineEquationPerpendicular(const LINE& line, const CPoint2D& through);

double LineEquationDistToPoint(const LINE& line, const CPoint2D& point);
/// The foot of the perpendicular from the point.
CPoint2D LineEquationProjectPoint(const LINE& line, const CPoint2D& point);
/// The foot of the perpendicular on the parallel at `distance`.
CPoint2D LineEquationPointOffset(const LINE& line, const CPoint2D& point, double distance);
/// The point moved in the line's direction, if it has one.
std::optional<CPoint2D> LineEquationPointMove(const LINE& line, const CPoint2D& point, double distance);
std::optional<CPoint2D> LineEquationIntersectLines(const LINE& first, const LINE& second);

/// The right and the left parallel that hold all vertices between them, each `margin` further out.
std::pair<LINE, LINE> LineEquationLineLimits(const LINE& line, const CPolyline& polyline, double margin);
/// The corners, in order, of the smallest rectangle along the line that holds all vertices.
std::optional<std::array<CPoint2D, 4>> LineEquationEnvelop(const LINE& line, const CPolyline& polyline);

/// A line with the two points that it was made from. The field program's segments are a different family.
class CSegment {
 public:
  CSegment() = default;
  CSegment(const CPoint2D& start, const CPoint2D& end)
      : m_line(LineEquationTwoPoints(start, end)), m_start(start), m_end(end) {}

  CPoint2D GetStartPoint() const { return m_start; }
  CPoint2D GetEndPoint() const { return m_end; }

  double DistanceToPoint(const CPoint2D& point) const { return LineEquationDistToPoint(m_line, point); }
  CPoint2D ProjectPoint(const CPoint2D& point) const { return LineEquationProjectPoint(m_line, point); }
  CPoint2D OffsetPoint(const CPoint2D& point, double distance) const {
    return LineEquationPointOffset(m_line, point, distance);
  }
  std::optional<CPoint2D> MovePoint(const CPoint2D& point, double distance) const {
    return LineEquationPointMove(m_line, point, distance);
  }

  // These two change the line and keep the points.
  CSegment LineOffset(double distance) const;
  CSegment LinePerpendicular(const CPoint2D& through) const;

  std::optional<CPoint2D> Intersect(const CSegment& other) const {
    return LineEquationIntersectLines(m_line, other.m_line);
  }
  /// Where the line crosses the polyline's straight edges, in their order.
  CPolyline Intersect(const CPolyline& polyline) const;

  double GetDotProduct(const CSegment& other) const { return m_line.a * other.m_line.a + m_line.b * other.m_line.b; }
  /// Between the two directions, in [0, π]; nothing if either has no length.
  std::optional<double> GetAngle(const CSegment& other) const;

 private:
  LINE m_line;
  CPoint2D m_start;
  CPoint2D m_end;
};

/// A back-and-forth path over the boundary, along parallels of `from`-`to` that step `spacing` to its right. Empty if
/// the boundary lies on the other side or the spacing is 0.
CPolyline BuildLinearGrid(const CPoint2D& from, const CPoint2D& to, const CPolyline& boundary, double spacing);

}  // namespace geometry
