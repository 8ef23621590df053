/*
 * Projects places stereographically in three ways that share one pattern: the ellipsoid is mapped
 * conformally to a sphere, and the sphere is projected onto a plane. The two oblique kinds hand
 * the second step to SphereStereographic, whose axes are turned so that the origin points up; they
 * differ in the sphere they go through. The polar kind does both steps in one closed formula for
 * the radius. Each kind's Unproject runs the steps backwards and leaves the latitude to PlaceAt,
 * which takes an isometric latitude and a departure from the central meridian.
 */
#include <cmath>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"

namespace geodesy {
namespace {

/// The stereographic projection of a sphere from the point opposite an origin on its zero meridian.
class SphereStereographic {
 public:
  SphereStereographic(double originLatitude, double radius) : m_tilt(originLatitude), m_diameter(2 * radius) {}

  // At the origin z is 1 and the factor is the radius; 90° away z is 0 and the distance from the
  // origin is the diameter. The opposite point has z = −1 and no image.
  GridPoint Project(const LatLon& onSphere) const {
    const Vector3 local = m_tilt.ToLocal(onSphere);
    return GridPoint{local.y, local.x} * (m_diameter / (1 + local.z));
  }

  LatLon Unproject(const GridPoint& point) const {
    const auto [north, east] = point * (1 / m_diameter);
    // With north = y/(1 + z) and east = x/(1 + z), these are x, y and z times 2/(1 + z), so the
    // direction is right without a normalisation.
    return m_tilt.FromLocal({2 * east, 2 * north, 1 - Square(north) - Square(east)});
  }

  /// Metres on the grid for a radian on the sphere.
  double Magnification(const LatLon& onSphere) const { return m_diameter / (1 + m_tilt.ToLocal(onSphere).z); }

 private:
  TiltedSphere m_tilt;
  double m_diameter;
};

/// Through the sphere of conformal latitudes.
class ObliqueStereographic : public MapProjection {
 public:
  // OnSphere and MetresPerRadian read the base, which is initialised before m_plane. With this
  // radius ScaleFactorFormula gives the head's factor at the origin.
  ObliqueStereographic(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::ObliqueStereographicLatitude),
        m_plane(OnSphere(head.origin).latitude, head.scaleFactor * MetresPerRadian(head.origin)) {}

 private:
  LatLon OnSphere(const LatLon& place) const {
    return {Gudermannian(m_ellipsoid.IsometricLatitude(place.latitude)), Departure(place)};
  }

  /// On the ellipsoid, for a radian on the sphere.
  double MetresPerRadian(const LatLon& place) const {
    // The parallel's radius over the cosine of the conformal latitude, since 1/cosh of the
    // isometric latitude is that cosine.
    return m_ellipsoid.ParallelRadius(place.latitude) * std::cosh(m_ellipsoid.IsometricLatitude(place.latitude));
  }

  Result<GridPoint> Project(const LatLon& place) const override { return m_plane.Project(OnSphere(place)); }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const LatLon onSphere = m_plane.Unproject(point);
    return PlaceAt(InverseGudermannian(onSphere.latitude), onSphere.longitude,
                   Status::ObliqueStereographicNoConvergence);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    return m_plane.Magnification(OnSphere(place)) / MetresPerRadian(place);
  }

  SphereStereographic m_plane;
};

/// Through Gauss's sphere.
class DoubleStereographic : public MapProjection {
 public:
  DoubleStereographic(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::DoubleStereographicLatitude),
        m_sphere(ellipsoid, head.origin.latitude),
        m_plane(m_sphere.OriginLatitude(), head.scaleFactor * m_sphere.Radius()) {}

 private:
  LatLon OnSphere(const LatLon& place) const { return m_sphere.ToSphere({place.latitude, Departure(place)}); }

  Result<GridPoint> Project(const LatLon& place) const override { return m_plane.Project(OnSphere(place)); }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const LatLon onSphere = m_plane.Unproject(point);
    return PlaceAt(m_sphere.IsometricOnEllipsoid(onSphere), m_sphere.DepartureOnEllipsoid(onSphere),
                   Status::DoubleStereographicLatitude);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    return m_sphere.ScaleFactor(place) * m_plane.Magnification(OnSphere(place)) / m_sphere.Radius();
  }

  // Has to stay ahead of m_plane, whose initialiser reads its latitude and radius.
  GaussSphere m_sphere;
  SphereStereographic m_plane;
};

/// The head's latitude is that of true scale, and its sign chooses the pole. Only when it is the pole itself is the
/// head's scale factor used.
class PolarStereographic : public MapProjection {
 public:
  PolarStereographic(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::PolarStereographicLatitude),
        m_hemisphere(head.origin.latitude < 0 ? -1 : 1) {
    const double latitude = std::abs(head.origin.latitude);
    // Away from the pole this makes RadiusAt(latitude) equal to the parallel's own radius, so that
    // the scale there is 1. The equator, with isometric latitude 0, falls at this radius.
    m_equatorRadius = (IsPole(latitude) ? head.scaleFactor : 1) * ellipsoid.ParallelRadius(latitude) *
                      std::exp(ellipsoid.IsometricLatitude(latitude));
  }

 private:
  // Multiplying by the hemisphere counts the latitude towards the chosen pole, so one formula
  // serves both.
  double RadiusAt(double latitude) const {
    return m_equatorRadius * std::exp(-m_ellipsoid.IsometricLatitude(m_hemisphere * latitude));
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const double departure = Departure(place);
    return GridPoint{-m_hemisphere * std::cos(departure), std::sin(departure)} * RadiusAt(place.latitude);
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const double radius = std::hypot(point.northing, point.easting);
    // At radius 0 the logarithm is −∞, which gives the infinite isometric latitude of the chosen
    // pole. The departure is then set to 0, since atan2(0, −0.0) in the north would give π.
    return PlaceAt(-m_hemisphere * std::log(radius / m_equatorRadius),
                   radius == 0 ? 0 : std::atan2(point.easting, -m_hemisphere * point.northing),
                   Status::PolarStereographicNoConvergence);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    return RadiusAt(place.latitude) / m_ellipsoid.ParallelRadius(place.latitude);
  }

  double m_hemisphere;
  double m_equatorRadius = 0;
};

}  // namespace

NewProjection MakeObliqueStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<ObliqueStereographic>(parameters.head, ellipsoid);
}

NewProjection MakePolarStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<PolarStereographic>(parameters.head, ellipsoid);
}

NewProjection MakeDoubleStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<DoubleStereographic>(parameters.head, ellipsoid);
}

}  // namespace geodesy
