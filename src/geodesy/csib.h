#pragma once

// The engine as the coordinate-system manager uses it: a table of five contexts that are known by handle, and the
// folders in which their files are looked for. One thread only.
//
// Every function that takes a handle fails with BadHandle or ContextNotOpen, and otherwise does what the context's
// operation of the same name does.

#include "geodesy/context.h"

namespace geodesy {

using CsibHandle = std::int16_t;
inline constexpr CsibHandle kContextCount = 5;

/// Contexts that are opened after this take the first folder that has a file. Without folders, a name is a path.
void csibSetSearchDirectories(const std::vector<std::filesystem::path>& directories);
const std::vector<std::filesystem::path>& csibGetSearchDirectories();

// These give the lowest free handle.
Result<CsibHandle> csibCreateFromDefinition(const tCsibDefinition& definition);
Result<CsibHandle> csibCreateForEllipsoid(bool gridsByReference, const Ellipsoid& ellipsoid);
Result<CsibHandle> csibOpenBlock(std::span<const std::uint8_t> block);

Status csibClose(CsibHandle handle);
/// Also forgets the search directories.
void csibCloseAll();

/// For the names, settings and values of its definition, and for changing its methods. Good until it is closed.
Result<tCsibContext*> csibGetContext(CsibHandle handle);

Result<Bytes> csibWriteBlock(CsibHandle handle, bool gridsByReference);
/// 0 when no block can be written.
std::size_t csibGetBlockSize(CsibHandle handle, bool gridsByReference);

/// Its longitudes lie in (-π, π].
Result<Extent> csibGetExtent(CsibHandle handle);
Result<bool> csibIsInsideExtent(CsibHandle handle, const tGeodeticPosition& position);

// An index that the method does not have is ValueOutOfRange.
Result<MethodParameter> csibGetDatumParameter(CsibHandle handle, std::size_t index);
Result<MethodParameter> csibGetProjectionParameter(CsibHandle handle, std::size_t index);
Result<MethodParameter> csibGetGeoidParameter(CsibHandle handle, std::size_t index);

Result<tGeodeticPosition> csibWgs84ToLocal(CsibHandle handle, const tGeodeticPosition& wgs84);
Result<tGeodeticPosition> csibLocalToWgs84(CsibHandle handle, const tGeodeticPosition& local);
Result<tGridPosition> csibGeodeticToGrid(CsibHandle handle, const tGeodeticPosition& local);
Result<tGeodeticPosition> csibGridToGeodetic(CsibHandle handle, const tGridPosition& grid);
Result<tGeodeticPosition> csibElevationToHeight(CsibHandle handle, const tGeodeticPosition& position);
Result<tGeodeticPosition> csibHeightToElevation(CsibHandle handle, const tGeodeticPosition& position);

Result<GridPoint> csibApplyHorizontalAdjustment(CsibHandle handle, const GridPoint& point);
Result<GridPoint> csibRemoveHorizontalAdjustment(CsibHandle handle, const GridPoint& point);
Result<tGridPosition> csibApplyVerticalAdjustment(CsibHandle handle, const tGridPosition& grid);
Result<tGridPosition> csibRemoveVerticalAdjustment(CsibHandle handle, const tGridPosition& grid);
Result<tGeodeticPosition> csibApplyLocalHelmert(CsibHandle handle, const tGeodeticPosition& local);
Result<tGeodeticPosition> csibRemoveLocalHelmert(CsibHandle handle, const tGeodeticPosition& local);

Result<double> csibGetPointScaleFactor(CsibHandle handle, const tGeodeticPosition& local);
Result<double> csibMeasureScaleFactor(CsibHandle handle, const tGeodeticPosition& local);
Result<double> csibGetCombinedScaleFactor(CsibHandle handle, const tGeodeticPosition& local);
Result<double> csibGetGridNorthAzimuth(CsibHandle handle, const tGeodeticPosition& local);

}  // namespace geodesy
