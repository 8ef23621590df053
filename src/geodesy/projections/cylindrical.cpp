#include <algorithm>
#include <cmath>

#include "geodesy/projections/kinds.h"
#include "geodesy/projections/map_projection.h"

namespace geodesy {
namespace {

/// Northings count from the origin's latitude, where the scale is the head's.
class Mercator : public MapProjection {
 public:
  Mercator(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::MercatorLatitude),
        m_radius(head.scaleFactor * ellipsoid.ParallelRadius(head.origin.latitude)),
        m_originIsometric(ellipsoid.IsometricLatitude(head.origin.latitude)) {}

 private:
  Result<GridPoint> Project(const LatLon& place) const override {
    if (IsPole(place.latitude)) return Status::ValueOutOfRange;
    return GridPoint{m_ellipsoid.IsometricLatitude(place.latitude) - m_originIsometric, Departure(place)} * m_radius;
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    return PlaceAt(m_originIsometric + point.northing / m_radius, point.easting / m_radius,
                   Status::MercatorNoConvergence);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    return m_radius / m_ellipsoid.ParallelRadius(place.latitude);
  }

  double m_radius;
  double m_originIsometric;
};

/// Rosenmund's Swiss projection: a Mercator of Gauss's sphere about the great circle that runs east through the origin.
/// The head's scale factor is not used.
class ObliqueCylindrical : public MapProjection {
 public:
  ObliqueCylindrical(const ProjectionHead& head, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::ObliqueCylindricalLatitude),
        m_sphere(ellipsoid, head.origin.latitude),
        m_tilt(m_sphere.OriginLatitude()) {}

 private:
  Vector3 Local(const LatLon& place) const {
    return m_tilt.ToLocal(m_sphere.ToSphere({place.latitude, Departure(place)}));
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const Vector3 local = Local(place);
    return GridPoint{std::atanh(local.y), std::atan2(local.x, local.z)} * m_sphere.Radius();
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const auto [across, along] = point * (1 / m_sphere.Radius());
    const LatLon onSphere = m_tilt.FromLocal({std::sin(along), std::sinh(across), std::cos(along)});
    return PlaceAt(m_sphere.IsometricOnEllipsoid(onSphere), m_sphere.DepartureOnEllipsoid(onSphere),
                   Status::ObliqueCylindricalNoConvergence);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    return m_sphere.ScaleFactor(place) / std::sqrt(1 - Square(Local(place).y));
  }

  GaussSphere m_sphere;
  TiltedSphere m_tilt;
};

/// Hotine's projection. The ellipsoid is mapped to the "aposphere", where u runs along the central line from its
/// crossing of the equator, and v to its right. In the skew points below, u is the northing and v the easting.
class ObliqueMercator : public MapProjection {
 public:
  ObliqueMercator(const ProjectionHead& head, const CentralLine& line, const Ellipsoid& ellipsoid)
      : MapProjection(head, ellipsoid, Status::ObliqueMercatorLatitude) {
    const double latitude = head.origin.latitude;
    m_exponent = std::sqrt(1 + ellipsoid.SecondEccentricitySquared() * Square(Square(std::cos(latitude))));
    m_radius = head.scaleFactor * ellipsoid.MeanRadius(latitude);
    m_centreIsometric = std::atanh(std::sin(latitude) / m_exponent);
    m_isometricOffset = m_centreIsometric - m_exponent * ellipsoid.IsometricLatitude(latitude);

    const double gridAzimuth = line.given == CentralLine::Given::TwoPoints ? FitToPoints(line) : FitToAzimuth(line);
    // Turning the axes to north undoes the reversal of a line that points south.
    m_axes.rotation = (line.rectified ? gridAzimuth : 0) + (std::cos(gridAzimuth) < -kDueEastCosine ? kPi : 0);
    if (line.originAtCentre) {
      m_axes.origin.northing = m_radius * ArcToCentre();
      m_axes.translation.northing = -m_axes.origin.northing;
    }
  }

 private:
  static constexpr double kDueEastCosine = 1e-12;

  double OnAposphere(double latitude) const {
    return m_exponent * m_ellipsoid.IsometricLatitude(latitude) + m_isometricOffset;
  }

  /// Both fits give the azimuth by which a rectified grid is turned.
  double FitToAzimuth(const CentralLine& line) {
    const double sine = std::sin(line.azimuth) * (std::cos(line.azimuth) < -kDueEastCosine ? -1 : 1);
    const double clairaut = std::cosh(m_centreIsometric);
    if (line.given == CentralLine::Given::AzimuthAtCentre) {
      m_equatorAzimuth = std::asin(sine / clairaut);
      m_cosCentreAzimuth = std::abs(std::cos(line.azimuth));
    } else {
      m_equatorAzimuth = std::asin(sine);
      m_cosCentreAzimuth = std::sqrt(std::max(0.0, 1 - Square(sine * clairaut)));
    }
    m_nodeLongitude = m_head.origin.longitude - LongitudeToCentre();
    return line.azimuth;
  }

  double FitToPoints(const CentralLine& line) {
    const double first = std::sinh(OnAposphere(line.firstPoint.latitude));
    const double second = std::sinh(OnAposphere(line.secondPoint.latitude));
    const double apart = m_exponent * FoldLongitude(line.secondPoint.longitude - line.firstPoint.longitude);
    // On a great circle, sin(longitude from the node) = tan(azimuth at the equator) · tan(latitude).
    const double firstFromNode = std::atan(first * std::sin(apart) / (second - first * std::cos(apart)));
    m_nodeLongitude = line.firstPoint.longitude - firstFromNode / m_exponent;
    m_equatorAzimuth = std::abs(first) > std::abs(second) ? std::atan(std::sin(firstFromNode) / first)
                                                          : std::atan(std::sin(firstFromNode + apart) / second);

    const double centreAzimuth = std::asin(std::cosh(m_centreIsometric) * std::sin(m_equatorAzimuth));
    m_cosCentreAzimuth = std::cos(centreAzimuth);
    m_head.origin.longitude = FoldLongitude(m_nodeLongitude + LongitudeToCentre());
    return centreAzimuth;
  }

  /// Along the central line from the node. It is a quarter turn for a line that runs due east at the centre.
  double ArcToCentre() const { return std::atan2(std::sinh(m_centreIsometric), m_cosCentreAzimuth); }

  double LongitudeToCentre() const {
    const double arc = ArcToCentre();
    return std::atan2(std::sin(m_equatorAzimuth) * std::sin(arc), std::cos(arc)) / m_exponent;
  }

  /// The direction on the aposphere: x to the right of the line, y along it at the node, z to the node.
  Vector3 Direction(const LatLon& place) const {
    const double isometric = OnAposphere(place.latitude);
    const double longitude = m_exponent * FoldLongitude(place.longitude - m_nodeLongitude);
    const Vector3 unturned{std::sin(longitude), std::sinh(isometric), std::cos(longitude)};
    return FrameRotation({0, 0, -m_equatorAzimuth}) * unturned * (1 / std::cosh(isometric));
  }

  Result<GridPoint> Project(const LatLon& place) const override {
    const Vector3 direction = Direction(place);
    return m_axes.Apply(GridPoint{std::atan2(direction.y, direction.z), std::atanh(direction.x)} * m_radius);
  }

  Result<LatLon> Unproject(const GridPoint& point) const override {
    const auto [along, across] = m_axes.Remove(point) * (1 / m_radius);
    const Vector3 direction =
        FrameRotation({0, 0, m_equatorAzimuth}) * Vector3{std::sinh(across), std::sin(along), std::cos(along)};
    const double isometric = std::asinh(direction.y / std::hypot(direction.x, direction.z));
    const double longitude = m_nodeLongitude + std::atan2(direction.x, direction.z) / m_exponent;
    return PlaceAt((isometric - m_isometricOffset) / m_exponent, longitude - m_head.origin.longitude,
                   Status::ObliqueMercatorNoConvergence);
  }

  Result<double> ScaleFactorFormula(const LatLon& place) const override {
    const double onAposphere =
        m_exponent * m_radius / (std::cosh(OnAposphere(place.latitude)) * m_ellipsoid.ParallelRadius(place.latitude));
    return onAposphere / std::sqrt(1 - Square(Direction(place).x));
  }

  double m_exponent = 0;
  double m_radius = 0;
  double m_centreIsometric = 0;
  double m_isometricOffset = 0;
  double m_equatorAzimuth = 0;
  double m_cosCentreAzimuth = 0;
  double m_nodeLongitude = 0;
  /// From skew coordinates to the grid.
  HorizontalAdjustment m_axes;
};

}  // namespace

NewProjection MakeMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Mercator>(parameters.head, ellipsoid);
}

NewProjection MakeObliqueCylindrical(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<ObliqueCylindrical>(parameters.head, ellipsoid);
}

NewProjection MakeObliqueMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<ObliqueMercator>(parameters.head, parameters.centralLine, ellipsoid);
}

}  // namespace geodesy
