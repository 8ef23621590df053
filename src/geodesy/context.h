#pragma once

#include <variant>

#include "geodesy/block/block.h"
#include "geodesy/datum.h"
#include "geodesy/geoid.h"
#include "geodesy/projection.h"

namespace geodesy {

/// One parameter of a method: a number, a code or a count, a file name, a grid's header, or a column of a regression
/// polynomial.
using MethodParameter = std::variant<double, int, std::string, GridHeader, std::vector<double>, std::vector<int>>;

/// An open coordinate system: a definition with its methods made and their files opened. Its grid coordinates count
/// from the projection's origin, without the false origin.
class tCsibContext {
 public:
  static Result<tCsibContext> Create(const tCsibDefinition& definition, const FileLocator& locate);
  /// Opens an engine block; a field block is refused as of an unsupported version.
  static Result<tCsibContext> Open(std::span<const std::uint8_t> block, const FileLocator& locate);

  /// As an engine block in our own byte order. Unless they go by reference, the grid files are copied into it.
  Result<Bytes> WriteBlock(bool gridsByReference) const;

  /// With the projection's head as it is in force, and the longitudes of the extent in [0, 2π).
  const tCsibDefinition& Definition() const { return m_definition; }
  double Version() const { return m_version; }
  bool WasSwapped() const { return m_swapped; }
  bool HasProjection() const { return m_projection != nullptr; }

  ItemTexts& Texts(Item item) { return m_definition[item]; }
  void SetGridsByReference(bool byReference) { m_definition.gridsByReference = byReference; }
  [[nodiscard]] Status SetDisplaySetting(DisplaySetting setting, std::uint8_t value);

  /// The extent limits conversions only while it is enforced, which it is not in a context that has just been opened.
  /// An extent of four zeros never is.
  void SetExtent(const Extent& extent);
  void EnforceExtent(bool enforce) { m_extentEnforced = enforce && m_definition.extent != Extent{}; }
  bool IsExtentEnforced() const { return m_extentEnforced; }
  bool IsInsideExtent(const LatLon& place) const { return !m_extentEnforced || m_definition.extent.Contains(place); }

  // A failure leaves the context as it was.
  [[nodiscard]] Status SetDatum(const DatumParameters& parameters);
  [[nodiscard]] Status SetProjection(const ProjectionParameters& parameters);
  [[nodiscard]] Status SetGeoid(const GeoidParameters& parameters);
  [[nodiscard]] Status SetHorizontalAdjustment(const HorizontalAdjustment& adjustment);
  [[nodiscard]] Status SetVerticalAdjustment(const VerticalAdjustment& adjustment);
  void SetLocalHelmert(const LocalHelmert& section) { m_definition.localHelmert = section; }

  // The parameters of each method, in the order in which callers index them.
  std::vector<MethodParameter> ListDatumParameters() const;
  std::vector<MethodParameter> ListProjectionParameters() const;
  std::vector<MethodParameter> ListGeoidParameters() const;

  /// The result has an elevation whenever the position has a height.
  Result<tGeodeticPosition> Wgs84ToLocal(const tGeodeticPosition& wgs84) const;
  /// Goes by the height, or else by the elevation.
  Result<tGeodeticPosition> LocalToWgs84(const tGeodeticPosition& local) const;
  Result<tGridPosition> GeodeticToGrid(const tGeodeticPosition& local) const;
  Result<tGeodeticPosition> GridToGeodetic(const tGridPosition& grid) const;

  Result<tGeodeticPosition> ElevationToHeight(tGeodeticPosition position) const;
  Result<tGeodeticPosition> HeightToElevation(tGeodeticPosition position) const;

  Result<GridPoint> ApplyHorizontalAdjustment(const GridPoint& point) const;
  Result<GridPoint> RemoveHorizontalAdjustment(const GridPoint& point) const;
  Result<tGridPosition> ApplyVerticalAdjustment(const tGridPosition& grid) const { return Tilted(grid, 1); }
  Result<tGridPosition> RemoveVerticalAdjustment(const tGridPosition& grid) const { return Tilted(grid, -1); }
  Result<tGeodeticPosition> ApplyLocalHelmert(const tGeodeticPosition& local) const;
  Result<tGeodeticPosition> RemoveLocalHelmert(const tGeodeticPosition& local) const;

  Result<double> GetPointScaleFactor(const tGeodeticPosition& local) const;
  Result<double> MeasureScaleFactor(const tGeodeticPosition& local) const;
  /// The point scale factor, reduced from the position's height or else its elevation.
  Result<double> GetCombinedScaleFactor(const tGeodeticPosition& local) const;
  Result<double> GetGridNorthAzimuth(const tGeodeticPosition& local) const;

 private:
  tCsibContext() = default;

  bool HasGeoid() const { return m_definition.geoid.method != GeoidMethod::None; }
  const GridPoint& FalseOrigin() const { return m_definition.projection.head.falseOrigin; }
  Result<tGridPosition> Tilted(tGridPosition grid, double sign) const;
  Result<tGeodeticPosition> HeightToWgs84(const tGeodeticPosition& local) const;
  Result<tGeodeticPosition> ElevationToWgs84(tGeodeticPosition local) const;
  void AppendGridPair(const GridReference& first, const GridReference& second,
                      std::vector<MethodParameter>& parameters) const;

  tCsibDefinition m_definition;
  FileLocator m_locate;
  double m_version = kEngineBlockVersion;
  bool m_swapped = false;
  bool m_extentEnforced = false;
  std::unique_ptr<Datum> m_datum;
  std::unique_ptr<Projection> m_projection;
  std::unique_ptr<Geoid> m_geoid;
};

}  // namespace geodesy
