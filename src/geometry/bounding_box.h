#pragma once

#include <atomic>

#include "geometry/rect.h"

namespace geometry {

/// A box whose tests allow a tolerance that all boxes share. A new one is reset: ready for Include().
class CBoundingBox {
 public:
  CBoundingBox() = default;
  CBoundingBox(double x1, double x2, double y1, double y2) : m_rect(x1, x2, y1, y2) {}

  void Set(double x1, double x2, double y1, double y2) { m_rect.Set(x1, x2, y1, y2); }
  void Reset() { m_rect.SetRectEmpty(); }
  void Invalidate();
  /// False only after Invalidate(): a reset box is valid.
  bool IsValid() const;

  const CRect2D& Get() const { return m_rect; }
  double MinX() const { return m_rect.minX; }
  double MaxX() const { return m_rect.maxX; }
  double MinY() const { return m_rect.minY; }
  double MaxY() const { return m_rect.maxY; }
  double GetWidth() const { return m_rect.GetWidth(); }
  double GetHeight() const { return m_rect.GetHeight(); }
  double GetArea() const { return GetWidth() * GetHeight(); }
  CPoint2D GetCenter() const { return m_rect.GetCenterPoint(); }

  void Include(const CBoundingBox& other) { m_rect.UnionRect(m_rect, other.m_rect); }
  void Include(double x, double y) { m_rect.IncludePoint({x, y}); }
  void Expand(double dx, double dy) { m_rect.InflateRect(dx, dy); }
  /// Adds that fraction of the width and of the height, half on each side.
  void GrowBy(double fraction) { Expand(GetWidth() * fraction / 2, GetHeight() * fraction / 2); }
  void Scale(double factor);

  bool Intersects(const CBoundingBox& other) const { return Widened().IsOverlap(other.m_rect); }
  bool Inside(const CBoundingBox& other) const;
  bool Encloses(const CBoundingBox& other) const { return other.m_rect.IsInside(Widened()); }
  bool Encloses(double x, double y) const { return Widened().PtInRect({x, y}); }
  /// Whether one of the four edges lies on the same edge of the other box.
  bool Against(const CBoundingBox& other) const;

  static void SetEpsilon(double epsilon) { m_dEpsilon = epsilon; }

 private:
  CRect2D Widened() const;

  static std::atomic<double> m_dEpsilon;
  CRect2D m_rect;
};

}  // namespace geometry
