#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "geometry/rect.h"

namespace geometry {

/// Vertices, each with a bulge for the piece that follows it: 0 for a straight piece, otherwise the tangent of a
/// quarter of the arc's angle, positive counter-clockwise. Only the extents and Flattened() follow the arcs; all else
/// takes the chords.
///
/// Extents and length are cached when first asked for, so ask before sharing a polyline between threads.
class CPolyline {
 public:
  struct NearestSegment {
    double distance = CRect2D::kLargest;
    int index = 0;  ///< Of the segment's first vertex.
  };

  CPolyline() = default;
  CPolyline(std::initializer_list<CPoint3D> points) { SetPoints({points.begin(), points.size()}); }

  int GetNumPoints() const { return static_cast<int>(m_Points.size()); }
  std::span<const CPoint3D> GetPoints() const { return m_Points; }
  /// The default point for an index out of range.
  CPoint3D GetPoint(int index) const { return HasIndex(index) ? m_Points[index] : CPoint3D(); }
  CPoint3D GetPointFirst() const { return GetPoint(0); }
  CPoint3D GetPointLast() const { return GetPoint(GetNumPoints() - 1); }
  double GetPointX(int index) const { return GetPoint(index).x(); }
  double GetPointY(int index) const { return GetPoint(index).y(); }
  double GetPointZ(int index) const { return GetPoint(index).z(); }
  double GetPointBulgeFactor(int index) const { return HasIndex(index) ? m_Bulges[index] : 0; }
  /// Whether every vertex stored since the last Clear() had an elevation.
  bool HasVertical() const { return m_bHasVertical; }

  void AddPoint(const CPoint3D& point, double bulge = 0) { InsertPoint(GetNumPoints(), point, bulge); }
  void AddPolyline(const CPolyline& other);
  /// Vertices beyond the end of `bulges` get 0.
  void SetPoints(std::span<const CPoint3D> points, std::span<const double> bulges = {});
  void SetPointAtGrow(int index, const CPoint3D& point);
  void SetSize(int count);
  void AllocatePoints(int count);
  void Clear() { SetPoints({}); }
  /// Repeats the first vertex; false with fewer than three.
  bool ClosePolygon();

  // False for an index out of range.
  bool InsertPoint(int index, const CPoint3D& point, double bulge = 0);
  bool SetPointAt(int index, const CPoint3D& point);
  bool SetBulgeFactorAt(int index, double bulge);
  bool MovePoint(int index, double dx, double dy, double dz);
  bool DeletePoint(int index);

  void Move(double dx, double dy, double dz);
  void Scale(double sx, double sy, double sz);
  /// Collapses each run of vertices within the tolerance to its first, but keeps two. Says whether it removed any.
  bool RemoveDuplicate(double tolerance);
  /// Converts every vertex as CPoint2D::Convert() does and drops the bulges. Unchanged if one fails.
  [[nodiscard]] bool Convert(const CoordinateConversion& conversion, bool swap);

  bool IsClosed() const { return m_Points.size() >= 3 && m_Points.front().Plan() == m_Points.back().Plan(); }
  const CRect2D& GetExtents() const;
  bool IsInsideRect(const CRect2D& rect) const { return GetExtents().IsInside(rect); }
  double GetLength() const;
  // These two close the polygon if it is open.
  double GetArea() const;
  bool PointInPolygon(const CPoint2D& point) const;
  double DistanceTo(const CPoint2D& point) const { return DistanceToClosestSegment(point).distance; }
  NearestSegment DistanceToClosestSegment(const CPoint2D& point) const;

  /// With each arc replaced by short chords: twenty for a half circle.
  CPolyline Flattened() const;
  /// How many points Flattened() puts between two vertices joined by an arc of this bulge.
  static int FlattenedArcPoints(double bulge);
  /// The parallel `distance` to the right: mitred inside a corner, and rounded outside it in steps of `arcStep`
  /// radians.
  std::optional<CPolyline> LineOffset(double distance, double arcStep) const;
  /// What lies within the rectangle, joined along its edges where the polyline left it.
  CPolyline Clip(const CRect2D& rect) const;

 private:
  bool HasIndex(int index) const { return index >= 0 && index < GetNumPoints(); }
  void Invalidate();

  std::vector<CPoint3D> m_Points;
  std::vector<double> m_Bulges;  // as many as there are points
  bool m_bHasVertical = true;
  mutable std::optional<CRect2D> m_rcExtents;
  mutable std::optional<double> m_dLength;
};

}  // namespace geometry
