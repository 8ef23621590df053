// Grids that lie in a plane in space, reached through earth-centred coordinates.
#include <cmath>

#include "geodesy/projections/kinds.h"

namespace geodesy {
namespace {

/// The tangent plane at the origin, scaled and turned. Points are brought to the origin's height first.
class Plane : public Projection {
 public:
  // The rotation is negated for the adjustment that Forward applies and Inverse removes, so both
  // directions share one set of axes.
  Plane(const ProjectionHead& head, const TangentPlane& plane, const Ellipsoid& ellipsoid)
      : Projection(head, ellipsoid),
        m_plane(plane),
        m_origin(ellipsoid.ToCartesian(head.origin, plane.originHeight)),
        m_frame(LocalFrame(head.origin)),
        m_axes{.rotation = -plane.rotation, .scale = head.scaleFactor} {}

  Result<tGridPosition> Forward(const tGeodeticPosition& position) const override {
    const Vector3 local = m_frame * (m_ellipsoid.ToCartesian(position.Place(), m_plane.originHeight) - m_origin);
    // The local axes are east, north and up, while a grid point starts with the northing, hence
    // the swap. The up component is dropped: 10 km from the origin the earth lies about 7.8 m
    // below the plane.
    const GridPoint point = m_axes.Apply({local.y, local.x});
    tGridPosition grid{point.northing, point.easting, position.height};
    // With an origin height of 150 m and an origin elevation of 100 m the separation is 50 m, so a
    // height of 160 m gives an elevation of 110 m. Without a height the elevation stays empty.
    if (position.height) grid.elevation = *position.height - Separation();
    return grid;
  }

  Result<tGeodeticPosition> Inverse(const tGridPosition& position) const override {
    const auto place = DropToOriginHeight(m_axes.Remove(position.Point()));
    if (!place) return place.GetStatus();
    tGeodeticPosition geodetic{place->latitude, place->longitude, std::nullopt, position.elevation};
    if (position.elevation) geodetic.height = *position.elevation + Separation();
    return geodetic;
  }

 private:
  static constexpr int kMaxRounds = 10;

  double Separation() const { return m_plane.originHeight - m_plane.originElevation; }

  /// Follows the plane's normal down to where the earth, curving away, has the origin's height.
  Result<LatLon> DropToOriginHeight(const GridPoint& point) const {
    Vector3 local{point.easting, point.northing, 0};
    for (int round = 0; round < kMaxRounds; ++round) {
      // The frame is a rotation, so its transpose is its inverse and leads back to earth-centred
      // axes.
      const auto reached = csibCartesianToGeodetic(m_ellipsoid, m_frame.Transposed() * local + m_origin);
      if (!reached) return reached.GetStatus();
      const double above = *reached->height - m_plane.originHeight;
      if (std::abs(above) < kLengthToleranceMetres) return reached->Place();
      // The plane's normal leans against the vertical at the place reached, so a step along it
      // changes the height only by the cosine between the two. Dividing by that cosine corrects
      // the step, and the next round removes what curvature leaves over.
      local.z -= above / m_frame.rows[2].Dot(LocalFrame(reached->Place()).rows[2]);
    }
    // Reached when the rounds run out, for instance because the normal passes the earth without
    // meeting the origin's height.
    return Status::PlaneLatitude;
  }

  Result<double> ScaleFactorFormula(const LatLon&) const override { return m_head.scaleFactor; }

  TangentPlane m_plane;
  Vector3 m_origin;
  Matrix3 m_frame;
  HorizontalAdjustment m_axes;
};

/// East and north of a calibrated local frame, always on WGS 84. The inverse takes the elevation for its third axis.
class DirectCalibration : public Projection {
 public:
  // The origin must be the geodetic form of site.origin, since one orients the frame and the other
  // is subtracted as its zero point. The ellipsoid only goes to the base class; both conversions
  // use WGS 84.
  DirectCalibration(const SiteTransformation& site, const LatLon& origin, const Ellipsoid& ellipsoid)
      : Projection({origin, {}, site.helmert.scale}, ellipsoid),
        m_origin(site.origin),
        m_frame(LocalFrame(origin)),
        m_helmert(site.helmert) {}

  Result<tGridPosition> Forward(const tGeodeticPosition& position) const override {
    const auto point = csibGeodeticToCartesian(kWgs84, position);
    if (!point) return point.GetStatus();
    // Shift, turn to the local frame, then apply the Helmert transformation; Inverse undoes these
    // in the opposite order.
    const Vector3 local = m_helmert.Forward(m_frame * (*point - m_origin));
    return tGridPosition{local.y, local.x, position.height, position.elevation};
  }

  Result<tGeodeticPosition> Inverse(const tGridPosition& position) const override {
    const Vector3 local = m_helmert.Inverse({position.easting, position.northing, position.elevation.value_or(0)});
    const auto place = csibCartesianToGeodetic(kWgs84, m_frame.Transposed() * local + m_origin);
    if (!place) return place;
    // The height that the conversion found is not used: the heights of the input are handed
    // through, as in Forward.
    return tGeodeticPosition{place->latitude, place->longitude, position.height, position.elevation};
  }

 private:
  Vector3 m_origin;
  Matrix3 m_frame;
  Helmert m_helmert;
};

}  // namespace

NewProjection MakePlane(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  return MakeKind<Plane>(parameters.head, parameters.plane, ellipsoid);
}

NewProjection MakeDirectCalibration(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid) {
  // Converted here because it can fail, which the constructor could not report. The parameters'
  // head plays no part.
  const auto origin = csibCartesianToGeodetic(kWgs84, parameters.calibration.origin);
  if (!origin) return origin.GetStatus();
  return MakeKind<DirectCalibration>(parameters.calibration, origin->Place(), ellipsoid);
}

}  // namespace geodesy
