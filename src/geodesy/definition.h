#pragma once

// The plain description of a coordinate system: what a block holds, and what the methods are made from.
// Angles are radians and lengths metres.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/ellipsoid.h"
#include "geodesy/polynomial.h"

namespace geodesy {

using Bytes = std::vector<std::uint8_t>;

/// A grid file by name, with a copy of the file when it is embedded.
struct GridReference {
  std::string fileName = {};
  Bytes image = {};
};

enum class DatumMethod : std::uint8_t {
  None = 0,
  Molodensky = 1,
  MultipleRegression = 2,
  SevenParameter = 3,
  Grid = 4,
  /// An RTD file of broadcast parameters. Field blocks only.
  Broadcast = 6,
};

/// Shifts as polynomials in U = scale·(latitude - origin) and V = scale·(longitude - origin), taken in degrees.
struct RegressionPolynomials {
  double scale = 1;
  double originLatitudeDegrees = 0;
  double originLongitudeDegrees = 0;
  std::vector<Term> latitudeSeconds = {};
  std::vector<Term> longitudeSeconds = {};
  std::vector<Term> heightMetres = {};
};

/// Every method is given from the local datum to WGS 84.
struct DatumParameters {
  DatumMethod method = DatumMethod::None;
  /// The Molodensky method uses the translation only.
  SevenParameters helmert = {};
  /// The regression parameter file, or the RTD file.
  std::string fileName = {};
  /// Empty while the polynomials are still in their file.
  std::optional<RegressionPolynomials> regression = {};
  /// Arc-seconds; the longitude shift counts positive to the west.
  GridReference latitudeGrid = {};
  GridReference longitudeGrid = {};
  /// Metres to add to the local height. Field blocks only.
  std::optional<GridReference> heightGrid = {};
};

enum class ProjectionKind : std::uint8_t {
  None = 0,
  Albers = 1,
  Cassini = 2,
  Krovak = 3,
  Lambert = 4,
  Mercator = 5,
  NewZealand = 6,
  ObliqueCylindrical = 7,
  ObliqueMercator = 8,
  ObliqueStereographic = 9,
  Plane = 10,
  PolarStereographic = 11,
  RdStereographic = 12,
  DirectCalibration = 13,
  TransverseMercator = 14,
  UnitedKingdom = 15,
  Denmark = 16,
  Hungarian = 17,
  DoubleStereographic = 18,
  /// Northings and eastings tabulated in a combined projection grid file. Field blocks only.
  Grid = 19,
};

/// The five values with which the parameters of every projection begin.
struct ProjectionHead {
  LatLon origin = {};
  GridPoint falseOrigin = {};
  double scaleFactor = 1;
};

struct StandardParallels {
  double first = 0;
  double second = 0;
};

/// The central line of an oblique Mercator projection.
struct CentralLine {
  enum class Given : std::uint8_t { AzimuthAtCentre = 0, AzimuthAtEquator = 1, TwoPoints = 2 };

  Given given = Given::AzimuthAtCentre;
  /// The axes are turned from the line to north.
  bool rectified = false;
  /// Coordinates count from the centre, not from where the line crosses the equator.
  bool originAtCentre = false;
  double azimuth = 0;
  LatLon firstPoint = {};
  LatLon secondPoint = {};
};

struct TangentPlane {
  double rotation = 0;
  double originHeight = 0;
  double originElevation = 0;
};

/// A similarity transformation of the east, north, up frame at an earth-centred origin on WGS 84.
struct SiteTransformation {
  Vector3 origin = {};
  SevenParameters helmert = {};
};

enum class DanishRegion : std::uint8_t { Jutland = 1, Zeeland = 2, Bornholm = 3 };

/// Greenwich lies this far east of Ferro.
inline constexpr double kFerroOffset = 0.3083415011856649;

/// The head, and the further values of which each kind takes its own.
struct ProjectionParameters {
  ProjectionKind kind = ProjectionKind::None;
  ProjectionHead head = {};
  /// Takes the place of the mean radius of curvature in the combined scale factor.
  std::optional<double> fixedRadius = {};
  /// Albers, and Lambert with two parallels.
  std::optional<StandardParallels> parallels = {};
  CentralLine centralLine = {};
  TangentPlane plane = {};
  SiteTransformation calibration = {};
  GridReference northShiftGrid = {};
  GridReference eastShiftGrid = {};
  DanishRegion danishRegion = DanishRegion::Jutland;
  double ferroOffset = kFerroOffset;
  std::string combinedGridFile = {};
};

enum class GeoidMethod : std::uint8_t { None = 0, Grid = 1, SiteCalibrated = 2, Constant = 3 };

struct GeoidParameters {
  GeoidMethod method = GeoidMethod::None;
  GridReference grid = {};
  /// Uses the origin, the vertical translation, the first two rotations and the scale.
  SiteTransformation calibration = {};
  double separation = 0;
};

/// A similarity transformation of the grid about `origin`. A positive rotation turns north towards east.
struct HorizontalAdjustment {
  GridPoint origin = {};
  GridPoint translation = {};
  double rotation = 0;
  double scale = 1;

  GridPoint Apply(const GridPoint& point) const;
  GridPoint Remove(const GridPoint& point) const;
};

/// An inclined plane that is added to elevations. Slopes are metres per metre.
struct VerticalAdjustment {
  GridPoint origin = {};
  double constant = 0;
  double slopeNorth = 0;
  double slopeEast = 0;

  double CorrectionAt(const GridPoint& point) const;
};

/// Two transformations on the local ellipsoid: one moves the position, the other its elevation.
struct LocalHelmert {
  SevenParameters position = {};
  SevenParameters elevation = {};

  Result<tGeodeticPosition> Apply(const Ellipsoid& ellipsoid, const tGeodeticPosition& local) const;
  Result<tGeodeticPosition> Remove(const Ellipsoid& ellipsoid, const tGeodeticPosition& local) const;
};

/// The scale factors that a zone or a ground can apply: from the least that the coordinate
/// system manager takes to the most that a job's own scale fields take. A factor of 1e-10 puts every point within a
/// hair of one spot, and one of 1e300 throws them past the earth.
inline constexpr double kSmallestScaleFactor = 0.05;
inline constexpr double kLargestScaleFactor = 1e4;
[[nodiscard]] constexpr bool IsUsableScaleFactor(double factor) {
  return factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

/// Ground coordinates are P + scale·(grid - P) - offset, where P is the project point, or else the false origin.
struct GroundSetup {
  double scale = 1;
  GridPoint offset = {};
  bool scaleIsComputed = false;
  /// On the local datum.
  std::optional<LatLon> projectPoint = {};
  double projectHeight = 0;
};

/// An area that runs east from `west` to `east`, and so may cross either end of the range of longitudes.
struct Extent {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;

  bool Contains(const LatLon& place) const;
  bool operator==(const Extent&) const = default;
};

/// The named things of a coordinate system.
enum class Item {
  Site,
  ZoneGroup,
  Zone,
  Ellipsoid,
  DatumExtra,
  Datum,
  ProjectionExtra,
  GeoidExtra,
  GeoidModel,
  HorizontalAdjustment,
  VerticalAdjustment,
  LocalHelmert,
};
inline constexpr std::size_t kItemCount = 12;

/// Carried, never interpreted.
struct ItemTexts {
  std::string name = {};
  std::string auxText = {};
  std::u16string unicodeName = {};
};

enum class DisplaySetting {
  HorizontalUnit,
  VerticalUnit,
  DisplayCode,
  NorthingDirection,
  EastingDirection,
  AzimuthOrigin,
  HeightReference,
};
inline constexpr std::size_t kDisplaySettingCount = 7;

/// The values of the two directions and of the azimuth origin.
inline constexpr std::uint8_t kNorthOrEast = 1;
inline constexpr std::uint8_t kSouthOrWest = 2;

struct tCsibDefinition {
  std::array<ItemTexts, kItemCount> items = {};
  bool gridsByReference = true;
  Ellipsoid ellipsoid = kWgs84;
  DatumParameters datum = {};
  ProjectionParameters projection = {};
  GeoidParameters geoid = {};
  /// The origins of the two adjustments include the false origin.
  std::optional<HorizontalAdjustment> horizontalAdjustment = {};
  std::optional<VerticalAdjustment> verticalAdjustment = {};
  std::optional<LocalHelmert> localHelmert = {};
  Extent extent = {};
  std::array<std::uint8_t, kDisplaySettingCount> display = {1, 1, 1, kNorthOrEast, kNorthOrEast, kNorthOrEast, 2};

  // Field blocks only.
  GroundSetup ground = {};
  std::string shiftGridFile = {};

  ItemTexts& operator[](Item item) { return items[static_cast<std::size_t>(item)]; }
  const ItemTexts& operator[](Item item) const { return items[static_cast<std::size_t>(item)]; }
  std::uint8_t& operator[](DisplaySetting setting) { return display[static_cast<std::size_t>(setting)]; }
  std::uint8_t operator[](DisplaySetting setting) const { return display[static_cast<std::size_t>(setting)]; }
};

/// The head of a national grid whose values are fixed; empty for a kind that takes its own. The Hungarian grid has
/// its national Y, which runs east, in the place of the northing.
std::optional<ProjectionHead> FixedHead(ProjectionKind kind, DanishRegion region = DanishRegion::Jutland);

}  // namespace geodesy
