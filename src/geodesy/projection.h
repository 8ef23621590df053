#pragma once

#include <memory>

#include "geodesy/grid_file.h"

namespace geodesy {

/// Maps the local ellipsoid to a grid. Grid coordinates count from the projection's origin: the caller adds and
/// removes the false origin. All constants are worked out once, and any thread may convert.
class Projection {
 public:
  /// Opens the grid files that the parameters name. The national kinds ignore the head that they are given.
  static Result<std::unique_ptr<Projection>> Create(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid,
                                                    const FileLocator& locate);
  virtual ~Projection() = default;

  /// The head that is in force, with what the kind fixes or derives.
  const ProjectionHead& Head() const { return m_head; }

  virtual Result<tGridPosition> Forward(const tGeodeticPosition& position) const = 0;
  virtual Result<tGeodeticPosition> Inverse(const tGridPosition& position) const = 0;

  /// By the kind's formula, and measured when it has none.
  Result<double> PointScaleFactor(const tGeodeticPosition& position) const;
  /// Over a short step along the northing axis.
  Result<double> MeasureScaleFactor(const tGeodeticPosition& position) const;
  /// The geodetic azimuth in which the northing grows, from -π to π.
  Result<double> GridNorthAzimuth(const tGeodeticPosition& position) const;

 protected:
  Projection(const ProjectionHead& head, const Ellipsoid& ellipsoid) : m_head(head), m_ellipsoid(ellipsoid) {}

  virtual Result<double> ScaleFactorFormula(const LatLon&) const { return Status::ScaleFactorMustBeMeasured; }

  /// The longitude from the central meridian, the shorter way round.
  double Departure(const LatLon& place) const { return FoldLongitude(place.longitude - m_head.origin.longitude); }

  ProjectionHead m_head;
  Ellipsoid m_ellipsoid;
};

}  // namespace geodesy
