#pragma once

#include <memory>

#include <QByteArray>

#include "components/result_code.h"

namespace components {

class SiteSystem;

inline constexpr char kCoordinateTransformerId[] = "Morwick.Core.Geodetic.CoordinateTransformer";
inline constexpr char kCoordinateGeometryId[] = "Morwick.Core.Geodetic.CoordinateGeometry";

enum class CoordinateKind : std::int32_t {
  Wgs84 = 1,
  LocalGeodetic = 4,
  /// Northing and easting. The third value is passed on, and the geoid is not consulted.
  GridHorizontal = 8,
  /// Northing, easting and elevation.
  Grid = 9,
};

/// Latitude, longitude and ellipsoidal height, or northing, easting and elevation: radians and metres.
/// An unset third value is taken as 0 and comes back unset.
struct Coordinates {
  double first = 0;
  double second = 0;
  double third = 0;
};

enum class BlockStatus : std::int32_t {
  Accepted = 0,
  /// The block is malformed, holds impossible values, or names a file that the geodata folder lacks.
  Refused = 4,
};

/// Converts within the coordinate system of one information block. Grid coordinates are the surveyor's: with the false
/// origin, the grid's orientation, ground coordinates and the site calibration. A failed operation leaves its output
/// alone. Any number of transformers may exist; they share the grid files.
class CoordinateTransformer {
 public:
  CoordinateTransformer();
  ~CoordinateTransformer();

  /// After a refusal the transformer has no coordinate system.
  [[nodiscard]] BlockStatus SetCoordinateSystemBlock(const QByteArray& block);
  /// Empty without a coordinate system.
  const QByteArray& GetCoordinateSystemBlock() const { return m_block; }

  [[nodiscard]] ResultCode ConvertCoordinates(CoordinateKind from, const Coordinates& input, CoordinateKind to,
                                              Coordinates& output) const;

  // At a place on the local datum. The scale factors include the ground scale and the scale of the calibration.
  [[nodiscard]] ResultCode GetGridScaleFactor(double latitude, double longitude, double& factor) const;
  [[nodiscard]] ResultCode GetCombinedScaleFactor(double latitude, double longitude, double height,
                                                  double& factor) const;
  /// The local ellipsoid's radius of curvature in a geodetic azimuth, or without one (NaN) the mean of all azimuths,
  /// the geometric mean of the meridian and prime-vertical radii.
  [[nodiscard]] ResultCode GetRadiusOfCurvature(double latitude, double azimuth, double& radius) const;
  /// The geodetic azimuth of the calibrated grid's north, from -π to π.
  [[nodiscard]] ResultCode GetConvergence(double latitude, double longitude, double& convergence) const;

 private:
  friend class CoordinateGeometry;

  QByteArray m_block;
  std::unique_ptr<SiteSystem> m_system;
};

/// The line of sight between two points. Azimuths run clockwise from geodetic north, in [0, 2π).
struct Inverse3D {
  double azimuth = 0;
  double zenith = 0;
  double backAzimuth = 0;
  double backZenith = 0;
  double slopeDistance = 0;
};

/// The geodesic between two places. Both angles run counter-clockwise from geodetic north, in [0, 2π).
struct GeodesicLine {
  double angle = 0;
  double backAngle = 0;
  /// At the computation height.
  double distance = 0;
};

/// Computes between geodetic positions on the local ellipsoid of a transformer.
class CoordinateGeometry {
 public:
  void SetTransformer(std::shared_ptr<const CoordinateTransformer> transformer) {
    m_transformer = std::move(transformer);
  }
  void SetComputationHeight(double height) { m_computationHeight = height; }

  [[nodiscard]] ResultCode ComputeInverse3D(const Coordinates& from, const Coordinates& to, Inverse3D& inverse) const;
  [[nodiscard]] ResultCode ComputeAzimuth(double fromLatitude, double fromLongitude, double toLatitude,
                                          double toLongitude, GeodesicLine& line) const;

 private:
  const SiteSystem* System() const { return m_transformer ? m_transformer->m_system.get() : nullptr; }

  std::shared_ptr<const CoordinateTransformer> m_transformer;
  double m_computationHeight = 0;
};

}  // namespace components
