/*
 * Wraps the plane formulas of each kind in the steps common to map projections, and supplies the
 * sphere mappings that the oblique kinds chain together. Failures pass through unchanged, and the
 * final checks and the folding of longitudes happen in OnGrid and OnEarth.
 */
#include "geodesy/projections/map_projection.h"

#include <cmath>

namespace geodesy {

Result<tGridPosition> MapProjection::Forward(const tGeodeticPosition& position) const {
  const auto point = Project(position.Place());
  if (!point) return point.GetStatus();
  return OnGrid(*point, position);
}

Result<tGeodeticPosition> MapProjection::Inverse(const tGridPosition& position) const {
  const auto place = Unproject(position.Point());
  if (!place) return place.GetStatus();
  return OnEarth(*place, position);
}

// Any failure to find the latitude is reported as the caller's own status. The longitude may lie
// outside ±π until OnEarth folds it.
Result<LatLon> MapProjection::PlaceAt(double isometric, double departure, Status noConvergence) const {
  const auto latitude = m_ellipsoid.LatitudeFromIsometric(isometric);
  if (!latitude) return noConvergence;
  return LatLon{*latitude, m_head.origin.longitude + departure};
}

// Each member uses those initialised before it, so their declaration order matters. The offset
// makes the given latitude land exactly on m_originLatitude, where the scale factor is 1.
GaussSphere::GaussSphere(const Ellipsoid& ellipsoid, double latitude)
    : m_ellipsoid(ellipsoid),
      m_radius(ellipsoid.MeanRadius(latitude)),
      m_exponent(std::sqrt(1 + ellipsoid.SecondEccentricitySquared() * Square(Square(std::cos(latitude))))),
      m_originLatitude(std::asin(std::sin(latitude) / m_exponent)),
      m_isometricOffset(InverseGudermannian(m_originLatitude) - m_exponent * ellipsoid.IsometricLatitude(latitude)) {}

LatLon GaussSphere::ToSphere(const LatLon& place) const {
  return {Gudermannian(m_exponent * m_ellipsoid.IsometricLatitude(place.latitude) + m_isometricOffset),
          m_exponent * place.longitude};
}

double GaussSphere::IsometricOnEllipsoid(const LatLon& onSphere) const {
  return (InverseGudermannian(onSphere.latitude) - m_isometricOffset) / m_exponent;
}

double GaussSphere::ScaleFactor(const LatLon& place) const {
  return m_exponent * m_radius * std::cos(ToSphere(place).latitude) / m_ellipsoid.ParallelRadius(place.latitude);
}

LatLon TiltedSphere::FromLocal(const Vector3& local) const {
  const Vector3 direction = m_frame.Transposed() * local;
  return {std::atan2(direction.z, std::hypot(direction.x, direction.y)), std::atan2(direction.y, direction.x)};
}

// A tolerance is needed because π/2 has no exact double.
bool IsPole(double latitude) {
  return std::abs(std::abs(latitude) - kHalfPi) < kAngleToleranceRadians;
}

}  // namespace geodesy
