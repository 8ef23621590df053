#pragma once

#include "components/namespace.h"
#include "geodesy/datum.h"
#include "geodesy/geoid.h"
#include "geodesy/projection.h"

namespace components {

/// The whole way from WGS 84 to the coordinates that a surveyor works in: datum, LLH adjustment, projection, false
/// origin, shift grid, orientation, ground coordinates and site calibration, with the geoid beside them. The area of
/// use is not enforced.
class SiteSystem {
 public:
  /// Null when the values are impossible, or a file that they name is not in the geodata folder.
  static std::unique_ptr<SiteSystem> Create(const geodesy::tCsibDefinition& system);

  const geodesy::Ellipsoid& LocalEllipsoid() const { return m_ellipsoid; }

  // Positions are on the local datum, after its LLH adjustment, and have a height.
  geodesy::Result<geodesy::tGeodeticPosition> FromWgs84(const geodesy::tGeodeticPosition& wgs84) const;
  geodesy::Result<geodesy::tGeodeticPosition> ToWgs84(const geodesy::tGeodeticPosition& local) const;
  geodesy::Result<geodesy::GridPoint> ToGrid(const geodesy::tGeodeticPosition& local) const;
  geodesy::Result<geodesy::tGeodeticPosition> FromGrid(const geodesy::GridPoint& point, double height) const;

  /// `point` is where the position lies on the grid.
  geodesy::Result<double> ElevationOf(const geodesy::tGeodeticPosition& local, const geodesy::GridPoint& point) const;
  geodesy::Result<geodesy::tGeodeticPosition> FromGridAndElevation(const geodesy::GridPoint& point,
                                                                   double elevation) const;

  geodesy::Result<double> ScaleFactor(const geodesy::tGeodeticPosition& local) const;
  geodesy::Result<double> Convergence(const geodesy::tGeodeticPosition& local) const;

 private:
  SiteSystem() = default;

  bool OpenMethods(const geodesy::tCsibDefinition& system);
  bool SetUpGrid(const geodesy::tCsibDefinition& system);
  void SetUpCalibration(const geodesy::tCsibDefinition& system);

  geodesy::GridPoint Oriented(const geodesy::GridPoint& offset) const;
  geodesy::GridPoint Mirrored(const geodesy::GridPoint& point) const;
  /// Before ground coordinates and the calibration.
  geodesy::Result<geodesy::GridPoint> ToZoneGrid(const geodesy::tGeodeticPosition& local) const;
  /// Above the geoid, or else the local ellipsoid, before the LLH adjustment and the vertical adjustment.
  geodesy::Result<double> UnadjustedElevation(const geodesy::tGeodeticPosition& unadjusted) const;
  /// The same after the LLH adjustment, which moves the elevation as it moves the height.
  geodesy::Result<double> AdjustedElevation(const geodesy::tGeodeticPosition& local) const;

  geodesy::Ellipsoid m_ellipsoid;
  std::unique_ptr<geodesy::Datum> m_datum;
  /// Null in a system without one.
  std::unique_ptr<geodesy::Projection> m_projection;
  std::unique_ptr<geodesy::Geoid> m_geoid;
  std::optional<geodesy::LocalHelmert> m_llhAdjustment;
  std::optional<geodesy::GridPair> m_shiftGrids;

  /// What two kinds of projection leave to their caller.
  bool m_axesExchanged = false;
  double m_projectionScale = 1;

  geodesy::GridPoint m_falseOrigin;
  /// -1 for an axis that counts south or west.
  geodesy::GridPoint m_axisSigns{1, 1};
  geodesy::HorizontalAdjustment m_ground;
  geodesy::HorizontalAdjustment m_horizontal;
  geodesy::VerticalAdjustment m_vertical;
};

}  // namespace components
