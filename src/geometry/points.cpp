/*
 * Holds the plane geometry of single points that needs trigonometry, rounding or a caller's
 * conversion. The methods that change a point write x and y alone, so a CPoint3D keeps its
 * elevation.
 */
#include "geometry/points.h"

namespace geometry {

double CPoint2D::DistanceToSegment(const CPoint2D& a, const CPoint2D& b) const {
  const double along = GetDX(a) * b.GetDX(a) + GetDY(a) * b.GetDY(a);
  const double length = b.GetDistance(a);
  // Also catches a segment whose ends coincide, where `along` is 0, before the division by
  // `length`. For (1, 3) and the segment from (0, 0) to (4, 0), `along` is 4, between 0 and 16,
  // and the distance is 12 / 4 = 3.
  if (along <= 0) return GetDistance(a);
  if (along >= length * length) return GetDistance(b);
  return std::abs(ConvexTest(a, *this, b)) / length;
}

void CPoint2D::Round() {
  Set(std::round(m_x), std::round(m_y));
}

void CPoint2D::MoveSideshot(double azimuth, double distance) {
  Move(distance * std::sin(azimuth), distance * std::cos(azimuth));
}

void CPoint2D::Rotate(const CPoint2D& centre, double sine, double cosine) {
  const double dx = GetDX(centre);
  const double dy = GetDY(centre);
  *this = centre + CPoint2D(dx * cosine - dy * sine, dx * sine + dy * cosine);
}

CPoint2D CPoint2D::Traverse(double angle, double distance) const {
  return IsSet(angle) ? *this + CPoint2D(std::cos(angle), std::sin(angle)) * distance : *this;
}

bool CPoint2D::Convert(const CoordinateConversion& conversion, bool swap) {
  double first = 0;
  double second = 0;
  double height = 0;
  if (!conversion(swap ? m_y : m_x, swap ? m_x : m_y, 0, first, second, height, true)) return false;
  *this = swap ? CPoint2D(first, second) : CPoint2D(second, first);
  return true;
}

}  // namespace geometry
