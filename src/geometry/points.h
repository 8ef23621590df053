#pragma once

#include <cmath>
#include <functional>

#include <QPoint>

#include "geometry/namespace.h"
#include "platform/unset.h"

namespace geometry {

/// A caller's coordinate conversion: three values in, three out, and the direction of the conversion.
using CoordinateConversion = std::function<bool(double, double, double, double&, double&, double&, bool)>;

/// A point of the plane, in whatever unit the caller works in. Angles are radians, counter-clockwise from +x.
class CPoint2D {
 public:
  constexpr CPoint2D() = default;
  constexpr CPoint2D(double x, double y) : m_x(x), m_y(y) {}
  constexpr explicit CPoint2D(QPoint device) : m_x(device.x()), m_y(device.y()) {}

  constexpr double x() const { return m_x; }
  constexpr double y() const { return m_y; }
  constexpr void SetX(double x) { m_x = x; }
  constexpr void SetY(double y) { m_y = y; }
  constexpr void Set(double x, double y) { *this = {x, y}; }
  constexpr void MoveTo(const CPoint2D& position) { *this = position; }
  constexpr void Move(double dx, double dy) { Set(m_x + dx, m_y + dy); }
  constexpr void Scale(double sx, double sy) { Set(m_x * sx, m_y * sy); }
  constexpr void ScaleAbout(const CPoint2D& origin, double sx, double sy) {
    Set(origin.m_x + GetDX(origin) * sx, origin.m_y + GetDY(origin) * sy);
  }

  constexpr double GetDX(const CPoint2D& from) const { return m_x - from.m_x; }
  constexpr double GetDY(const CPoint2D& from) const { return m_y - from.m_y; }
  double GetDistance(const CPoint2D& from) const {
    return std::sqrt(GetDX(from) * GetDX(from) + GetDY(from) * GetDY(from));
  }
  /// The direction from `from` to this point. Despite the name it is counted from +x.
  double GetAzimuth(const CPoint2D& from) const { return std::atan2(GetDY(from), GetDX(from)); }
  double DistanceToSegment(const CPoint2D& a, const CPoint2D& b) const;

  /// To whole numbers, halves away from zero.
  void Round();
  /// Moves along a true azimuth: clockwise from +y.
  void MoveSideshot(double azimuth, double distance);
  void Rotate(const CPoint2D& centre, double angle) { Rotate(centre, std::sin(angle), std::cos(angle)); }
  void Rotate(const CPoint2D& centre, double sine, double cosine);
  /// The point `distance` away in the direction `angle`; this point if the direction is unset.
  CPoint2D Traverse(double angle, double distance) const;
  /// With `swap`, the conversion takes (y, x) and gives (x, y); without, the other way round. Unchanged if it fails.
  [[nodiscard]] bool Convert(const CoordinateConversion& conversion, bool swap);

  /// Negative if a, b, c turn left, positive if they turn right, zero if they lie on a line.
  static constexpr double ConvexTest(const CPoint2D& a, const CPoint2D& b, const CPoint2D& c) {
    return a.GetDX(b) * c.GetDY(b) - c.GetDX(b) * a.GetDY(b);
  }

  constexpr CPoint2D operator+(const CPoint2D& other) const { return {m_x + other.m_x, m_y + other.m_y}; }
  constexpr CPoint2D operator*(double factor) const { return {m_x * factor, m_y * factor}; }
  friend constexpr bool operator==(const CPoint2D&, const CPoint2D&) = default;

 private:
  double m_x = 0;
  double m_y = 0;
};

/// A point with an elevation, which is unset unless given. The inherited operations leave the elevation alone.
class CPoint3D : public CPoint2D {
 public:
  constexpr CPoint3D() = default;
  constexpr CPoint3D(double x, double y, double z = kUnset) : CPoint2D(x, y), m_z(z) {}
  constexpr CPoint3D(const CPoint2D& plan, double z = kUnset) : CPoint2D(plan), m_z(z) {}

  constexpr double z() const { return m_z; }
  constexpr void SetZ(double z) { m_z = z; }
  constexpr void Set3D(double x, double y, double z) { *this = {x, y, z}; }
  constexpr const CPoint2D& Plan() const { return *this; }

  using CPoint2D::Move;
  using CPoint2D::Scale;
  constexpr void Move(double dx, double dy, double dz) { Set3D(x() + dx, y() + dy, m_z + dz); }
  constexpr void Scale(double sx, double sy, double sz) { Set3D(x() * sx, y() * sy, m_z * sz); }

  constexpr double GetDZ(const CPoint3D& from) const { return m_z - from.m_z; }
  double GetDistance3D(const CPoint3D& from) const { return std::hypot(GetDX(from), GetDY(from), GetDZ(from)); }
  CPoint3D Traverse(double angle, double distance) const { return {CPoint2D::Traverse(angle, distance), m_z}; }

  constexpr CPoint3D operator+(const CPoint3D& other) const { return {Plan() + other, m_z + other.m_z}; }
  constexpr CPoint3D operator*(double factor) const { return {Plan() * factor, m_z * factor}; }
  friend constexpr bool operator==(const CPoint3D&, const CPoint3D&) = default;

 private:
  double m_z = kUnset;
};

}  // namespace geometry
