/*
 * Gives the separation of geoid and ellipsoid at a place as a constant, as a value interpolated
 * from a grid, or from the tilted plane of a calibrated site. Create chooses the class by the
 * parameters' method and hands the new object to the caller as its sole owner. A grid that does
 * not open or a site origin that does not convert is reported there, before an object exists.
 */
#include "geodesy/geoid.h"

#include <cmath>

namespace geodesy {
namespace {

/// The geoid lies within some 110 m of the ellipsoid: a separation beyond this comes of a damaged grid.
constexpr double kLargestSeparationMetres = 1000;

class ConstantGeoid : public Geoid {
 public:
  explicit ConstantGeoid(double separation) : m_separation(separation) {}

  Result<double> Separation(const LatLon&) const override { return m_separation; }

 private:
  double m_separation;
};

class GridGeoid : public Geoid {
 public:
  explicit GridGeoid(tGridFile::Shared grid) : m_grid(std::move(grid)) {}

  Result<double> Separation(const LatLon& place) const override {
    const Result<double> separation = m_grid->Interpolate(place.latitude, place.longitude);
    // Written as a negated <= so that a NaN, which fails every such comparison, is refused as
    // well.
    if (separation && !(std::abs(*separation) <= kLargestSeparationMetres)) return Status::GridFileUnreadable;
    return separation;
  }
  bool IsOnLocalDatum() const override { return !m_grid->Header().Has(GridHeader::kGlobal); }

 private:
  tGridFile::Shared m_grid;
};

/// The geoid is the plane from which the third axis of a calibrated local frame counts.
class SiteCalibratedGeoid : public Geoid {
 public:
  SiteCalibratedGeoid(const SiteTransformation& site, const LatLon& origin)
      : m_origin(site.origin), m_frame(LocalFrame(origin)), m_helmert(site.helmert) {}

  Result<double> Separation(const LatLon& place) const override {
    // The place is taken at ellipsoidal height 0, so z is its elevation. As elevation = height -
    // separation, the separation is -z: a z of -45 m gives 45 m.
    return -m_helmert.Forward(m_frame * (kWgs84.ToCartesian(place, 0) - m_origin)).z;
  }

 private:
  Vector3 m_origin;
  Matrix3 m_frame;
  Helmert m_helmert;
};

}  // namespace

Result<std::unique_ptr<Geoid>> Geoid::Create(const GeoidParameters& parameters, const FileLocator& locate) {
  using Owned = std::unique_ptr<Geoid>;
  switch (parameters.method) {
    case GeoidMethod::None:
      return Owned(std::make_unique<ConstantGeoid>(0));
    case GeoidMethod::Constant:
      return Owned(std::make_unique<ConstantGeoid>(parameters.separation));
    case GeoidMethod::Grid: {
      const auto grid = tGridFile::Open(parameters.grid, locate);
      if (!grid) return grid.GetStatus();
      return Owned(std::make_unique<GridGeoid>(*grid));
    }
    case GeoidMethod::SiteCalibrated: {
      const auto origin = csibCartesianToGeodetic(kWgs84, parameters.calibration.origin);
      if (!origin) return origin.GetStatus();
      return Owned(std::make_unique<SiteCalibratedGeoid>(parameters.calibration, origin->Place()));
    }
  }
  // Reached when the method's value matches none of the cases above.
  return Status::UnknownGeoidMethod;
}

}  // namespace geodesy
