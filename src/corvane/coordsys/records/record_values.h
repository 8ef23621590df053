#pragma once

#include <cstdint>
#include <optional>

#include <QFlags>
#include <QString>

#include "corvane/namespace.h"
#include "geodesy/definition.h"
#include "jobfile/records/projection_record.h"

// The values that go into and come out of the records of a coordinate system. Radians and metres.
namespace corvane {

inline constexpr double kWgs84SemiMajorAxis = 6378137.0;
inline constexpr double kWgs84InverseFlattening = 298.2572229328697;
inline constexpr char kWgs84DatumName[] = "WGS 1984";
inline constexpr char kWgs84EllipsoidName[] = "World Geodetic System 1984";
/// The file name of a geoid that has no grid file.
inline constexpr char kNoGeoidFileName[] = "Geoid No File Name.ggf";

struct OrientationFlags {
  bool southAzimuth = false;
  bool southGrid = false;
  bool westGrid = false;

  bool operator==(const OrientationFlags&) const = default;
};

/// The program works on grids that count north and east, or south and west.
[[nodiscard]] constexpr bool IsSupportedGridOrientation(const OrientationFlags& orientation) {
  return orientation.southGrid == orientation.westGrid;
}
[[nodiscard]] constexpr bool IsSupportedOrientationCode(jobfile::GridOrientation code) {
  return code == jobfile::GridOrientation::NorthEast || code == jobfile::GridOrientation::SouthWest;
}

enum class ZoneField : std::uint16_t {
  Latitude = 0x0001,
  Longitude = 0x0002,
  Height = 0x0004,
  FalseNorthing = 0x0008,
  FalseEasting = 0x0010,
  Elevation = 0x0020,
  ScaleFactor = 0x0040,
  OrientationOne = 0x0080,
  OrientationTwo = 0x0100,
  OriginType = 0x0200,
  AzimuthType = 0x0400,
  Rectify = 0x0800,
  ProjectionArea = 0x1000,
  GridFileOne = 0x2000,
  GridFileTwo = 0x4000,
};
using ZoneFields = QFlags<ZoneField>;

/// A zone in the terms of the job's projection record. Each kind takes the values that it has.
struct ZoneValues {
  ZoneType kind = ZoneType::ScaleOnly;
  /// What a reading found. A grid file counts only when it was checked and is valid.
  ZoneFields mask = {};
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;
  double falseNorthing = kUnset;
  double falseEasting = kUnset;
  double elevation = kUnset;
  double scaleFactor = kUnset;
  double orientationOne = kUnset;
  double orientationTwo = kUnset;
  OriginAt originType = OriginAt::Unset;
  AzimuthAt azimuthType = AzimuthAt::Unset;
  Rectify rectify = Rectify::Unset;
  DenmarkArea projectionArea = DenmarkArea::Unset;
  QString gridFileOne = {};
  QString gridFileTwo = {};
};

/// With the check, the name of each grid file that is there and valid gives way to the name in its header.
enum class GridFileCheck { Off, On };

struct ZoneOrigin {
  geodesy::LatLon place;
  geodesy::GridPoint falseOrigin;
};

struct ZoneGridFiles {
  QString first = {};
  QString second = {};
};

struct GridDatumFiles {
  QString latitude = {};
  QString longitude = {};
  std::optional<QString> vertical = {};

  bool operator==(const GridDatumFiles&) const = default;
};

/// A datum of any kind, from WGS 84 to local. Each kind takes the values that it has.
struct DatumValues {
  DatumType kind = DatumType::None;
  QString name = {};
  geodesy::SevenParameters parameters = {};
  GridDatumFiles files = {};
};

struct EllipsoidAxes {
  double semiMajorAxis = kUnset;
  double inverseFlattening = kUnset;

  [[nodiscard]] double SemiMinorAxis() const { return semiMajorAxis - semiMajorAxis / inverseFlattening; }
};

/// A site stores the origins of its adjustments raw: x + F - (Z - P)(k - 1) for a coordinate x, with the ground offset
/// F and scale k, the false origin Z and the grid position P of the project point. The job keeps them reduced.
enum class OriginForm { Raw, Reduced };

/// Whether the setup changes anything, or has a project point or a computed scale.
[[nodiscard]] bool GroundSetupExists(const geodesy::GroundSetup& ground);

/// A ground setup, placed on its zone.
struct GroundParameters {
  geodesy::GroundSetup setup;
  geodesy::GridPoint falseOrigin;
  /// The project point on the zone's grid; without one, the false origin.
  geodesy::GridPoint groundPoint;

  /// What makes a reduced origin raw when it is added.
  [[nodiscard]] geodesy::GridPoint RawOriginShift() const {
    return setup.offset - (falseOrigin - groundPoint) * (setup.scale - 1);
  }
};

/// The base of a localization, on WGS 84.
struct LocalizationBase {
  double latitude = 0;
  double longitude = 0;
  double height = 0;
};

/// What a comparison of two records looks at beyond the values of the zone and the datum.
struct RecordComparison {
  bool names = false;
  bool geoid = false;
  /// Of sites: the horizontal adjustment with the ground setup, and the vertical adjustment.
  bool horizontal = true;
  bool vertical = true;
};

struct SiteEquivalence {
  bool equivalent = false;
  bool heightsAffected = false;
};

}  // namespace corvane
