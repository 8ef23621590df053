#pragma once

#include <cmath>

#include "geodesy/projection.h"

namespace geodesy {

/// A projection that heights play no part in: they are handed through. The formulas of its kinds are those of Snyder,
/// "Map Projections: A Working Manual" (1987), in terms of the isometric latitude ψ, unless they say otherwise.
class MapProjection : public Projection {
 public:
  /// By `Project` and `Unproject`. A kind that converts so often that their calls and results count may override
  /// these with its formulas inline, ending them as these end.
  Result<tGridPosition> Forward(const tGeodeticPosition& position) const override;
  Result<tGeodeticPosition> Inverse(const tGridPosition& position) const override;

 protected:
  /// `badLatitude` is the kind's code for an inverse that ends beyond a pole.
  MapProjection(const ProjectionHead& head, const Ellipsoid& ellipsoid, Status badLatitude)
      : Projection(head, ellipsoid), m_badLatitude(badLatitude) {}

  virtual Result<GridPoint> Project(const LatLon& place) const = 0;
  virtual Result<LatLon> Unproject(const GridPoint& point) const = 0;

  /// The end of `Forward`: the projected point with the place's heights, or a failure for a point off any grid.
  static Result<tGridPosition> OnGrid(const GridPoint& point, const tGeodeticPosition& position) {
    if (!std::isfinite(point.northing) || !std::isfinite(point.easting)) return Status::ValueOutOfRange;
    return tGridPosition{point.northing, point.easting, position.height, position.elevation};
  }

  /// The end of `Inverse`: the place with the point's heights and its longitude folded, or the kind's failure for a
  /// place beyond a pole.
  Result<tGeodeticPosition> OnEarth(const LatLon& place, const tGridPosition& position) const {
    const bool onEarth = std::abs(place.latitude) <= kHalfPi && std::isfinite(place.longitude);
    if (!onEarth) return m_badLatitude;
    return tGeodeticPosition{place.latitude, FoldLongitude(place.longitude), position.height, position.elevation};
  }

  /// The last step of a conformal inverse.
  Result<LatLon> PlaceAt(double isometric, double departure, Status noConvergence) const;

 private:
  Status m_badLatitude;
};

/// Gauss's conformal map of the ellipsoid onto the sphere that fits it best at one latitude.
/// Longitudes count from the central meridian.
class GaussSphere {
 public:
  GaussSphere(const Ellipsoid& ellipsoid, double latitude);

  double Radius() const { return m_radius; }
  double OriginLatitude() const { return m_originLatitude; }

  LatLon ToSphere(const LatLon& place) const;
  double IsometricOnEllipsoid(const LatLon& onSphere) const;
  double DepartureOnEllipsoid(const LatLon& onSphere) const { return onSphere.longitude / m_exponent; }
  double ScaleFactor(const LatLon& place) const;

 private:
  Ellipsoid m_ellipsoid;
  double m_radius;
  double m_exponent;
  double m_originLatitude;
  double m_isometricOffset;
};

/// The directions of a sphere as east, north and up at a point of its zero meridian.
class TiltedSphere {
 public:
  explicit TiltedSphere(double originLatitude) : m_frame(LocalFrame({originLatitude, 0})) {}

  Vector3 ToLocal(const LatLon& onSphere) const { return m_frame * LocalFrame(onSphere).rows[2]; }
  /// `local` may have any length.
  LatLon FromLocal(const Vector3& local) const;

 private:
  Matrix3 m_frame;
};

bool IsPole(double latitude);

}  // namespace geodesy
