/*
 * Does the arithmetic of axis-parallel rectangles whose edges belong to them. The reversed limits
 * of a null rectangle make it a neutral start for IncludePoint() and UnionRect(), but Normalize()
 * and ClipSegment() must test for it. ClipSegment() narrows a Stretch by x, then by y, and moves
 * the ends to what is left.
 */
#include "geometry/rect.h"

#include <algorithm>

namespace geometry {
namespace {

/// The stretch of a segment, as fractions of its length, that is still inside (Liang and Barsky, 1984).
struct Stretch {
  double from = 0;
  double to = 1;

  bool KeepBetween(double low, double high, double start, double change) {
    // A segment parallel to these borders never crosses them, and dividing by its change would
    // fail; it is either wholly between them or outside.
    if (change == 0) return start >= low && start <= high;
    const double atLow = (low - start) / change;
    const double atHigh = (high - start) / change;
    // From -5 with a change of 20, the borders 0 and 10 lie at 0.25 and 0.75. A negative change
    // swaps the two, hence the inner min and max.
    from = std::max(from, std::min(atLow, atHigh));
    to = std::min(to, std::max(atLow, atHigh));
    return from <= to;
  }
};

int Truncate(double value) {
  using Limits = std::numeric_limits<int>;
  // Converting a NaN or a double beyond the range of int is undefined, so both are dealt with
  // before the cast.
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

}  // namespace

CRect2D::CRect2D(double x1, double x2, double y1, double y2) : minX(x1), minY(y1), maxX(x2), maxY(y2) {
  Normalize();
}

CRect2D CRect2D::Around(const CPoint2D& centre, double halfSide) {
  return {centre.x() - halfSide, centre.x() + halfSide, centre.y() - halfSide, centre.y() + halfSide};
}

void CRect2D::Normalize() {
  // Swapping the limits of a null rectangle would turn it into one that covers everything.
  if (IsRectNull()) return;
  if (minX > maxX) std::swap(minX, maxX);
  if (minY > maxY) std::swap(minY, maxY);
}

CRect CRect2D::GetCRect() const {
  return {Truncate(minX), Truncate(maxY), Truncate(maxX), Truncate(minY)};
}

void CRect2D::IncludePoint(const CPoint2D& point) {
  minX = std::min(minX, point.x());
  maxX = std::max(maxX, point.x());
  minY = std::min(minY, point.y());
  maxY = std::max(maxY, point.y());
}

void CRect2D::UnionRect(const CRect2D& a, const CRect2D& b) {
  // Each limit depends only on the same limit of `a` and `b`, so either of them may be this
  // rectangle.
  minX = std::min(a.minX, b.minX);
  maxX = std::max(a.maxX, b.maxX);
  minY = std::min(a.minY, b.minY);
  maxY = std::max(a.maxY, b.maxY);
}

bool CRect2D::Intersect(const CRect2D& a, const CRect2D& b) {
  if (!a.IsOverlap(b)) return false;
  Set(std::max(a.minX, b.minX), std::min(a.maxX, b.maxX), std::max(a.minY, b.minY), std::min(a.maxY, b.maxY));
  return true;
}

void CRect2D::OffsetRect(double dx, double dy) {
  minX += dx;
  maxX += dx;
  minY += dy;
  maxY += dy;
}

void CRect2D::InflateRect(double dx, double dy) {
  minX -= dx;
  maxX += dx;
  minY -= dy;
  maxY += dy;
}

bool CRect2D::ClipSegment(CPoint2D& start, CPoint2D& end) const {
  const CPoint2D change(end.GetDX(start), end.GetDY(start));
  Stretch inside;
  // The null test comes first because KeepBetween() sorts its two borders and would take null
  // limits for boundless ones.
  if (IsRectNull() || !inside.KeepBetween(minX, maxX, start.x(), change.x()) ||
      !inside.KeepBetween(minY, maxY, start.y(), change.y())) {
    return false;
  }
  // The end moves first, as both results are measured from the original start. Ends already inside
  // are not recomputed and keep their exact values.
  if (inside.to < 1) end = start + change * inside.to;
  if (inside.from > 0) start = start + change * inside.from;
  return true;
}

}  // namespace geometry
