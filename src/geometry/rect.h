#pragma once

#include <limits>

#include "geometry/points.h"
#include "platform/device_rect.h"

namespace geometry {

/// A rectangle with y up and its edges inside it. A new one is null: its minimum lies above its maximum, so that
/// including something in it gives just that.
struct CRect2D {
  static constexpr double kLargest = std::numeric_limits<double>::max();

  constexpr CRect2D() = default;
  /// Both x values, then both y values, each pair in any order.
  CRect2D(double x1, double x2, double y1, double y2);
  explicit CRect2D(const CRect& device) : CRect2D(device.left, device.right, device.top, device.bottom) {}
  /// The square that reaches `halfSide` from its centre.
  static CRect2D Around(const CPoint2D& centre, double halfSide);

  void Set(double x1, double x2, double y1, double y2) { *this = {x1, x2, y1, y2}; }
  void SetRectEmpty() { *this = {}; }
  void Normalize();

  double GetWidth() const { return std::abs(maxX - minX); }
  double GetHeight() const { return std::abs(maxY - minY); }
  CPoint2D TopLeft() const { return {minX, maxY}; }
  CPoint2D BottomRight() const { return {maxX, minY}; }
  CPoint2D GetCenterPoint() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  /// Cut to whole numbers, with `top` the larger y: upside down, as a device rectangle.
  CRect GetCRect() const;

  bool IsRectNull() const { return *this == CRect2D(); }
  bool IsValid() const { return !IsRectNull(); }
  bool IsEmpty() const { return IsRectNull() || GetWidth() == 0 || GetHeight() == 0; }
  bool IsOverlap(const CRect2D& other) const {
    return other.minX <= maxX && other.maxX >= minX && other.minY <= maxY && other.maxY >= minY;
  }
  bool PtInRect(const CPoint2D& point) const {
    return point.x() >= minX && point.x() <= maxX && point.y() >= minY && point.y() <= maxY;
  }
  /// Whether this rectangle lies within `outer`.
  bool IsInside(const CRect2D& outer) const {
    return minX >= outer.minX && maxX <= outer.maxX && minY >= outer.minY && maxY <= outer.maxY;
  }

  void IncludePoint(const CPoint2D& point);
  void UnionRect(const CRect2D& a, const CRect2D& b);
  /// False, and unchanged, if the two do not meet.
  [[nodiscard]] bool Intersect(const CRect2D& a, const CRect2D& b);
  void OffsetRect(double dx, double dy);
  void InflateRect(double dx, double dy);
  void DeflateRect(double dx, double dy) { InflateRect(-dx, -dy); }

  /// Moves the ends that lie outside onto the border. False, and unchanged, if the segment misses the rectangle.
  [[nodiscard]] bool ClipSegment(CPoint2D& start, CPoint2D& end) const;

  friend bool operator==(const CRect2D&, const CRect2D&) = default;

  double minX = kLargest;
  double minY = kLargest;
  double maxX = -kLargest;
  double maxY = -kLargest;
};

}  // namespace geometry
