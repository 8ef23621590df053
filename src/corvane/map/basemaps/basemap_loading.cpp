/*
 * Moves settings between a job's base-map records and the base maps loaded from their files. After
 * a load, ApplyRecordToBasemap puts the record's settings on the map; SyncLayersFromBasemap takes
 * the layer switches back into the record. For files in longitude and latitude,
 * JobGeodeticConverter supplies the conversion to the grid, and ReleaseProjectedBasemaps unloads
 * such maps when that conversion is about to change.
 */
#include "corvane/map/basemaps/basemap_loading.h"

#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"

namespace corvane {
namespace {

constexpr double kDegrees = std::numbers::pi / 180;

}  // namespace

QString JobBasemapPath(const CCorvaneDoc& document, const QString& fileName) {
  return platform::ResolvePath(framework::GetFolderFromPath(document.GetJobFilePath()) +
                               platform::PlainFileName(fileName));
}

GeodeticToGrid JobGeodeticConverter(CCorvaneDoc& document) {
  // The returned function holds a reference to this engine, so it must not be used once the engine
  // is gone.
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (!engine.HasProjection()) return {};
  // Only the plan is drawn, so no geoid is asked: beyond the area of the job's geoid grid, the map would lose every
  // feature with a vertex there, though the projection places it.
  return [&engine](const geometry::CPoint2D& longitudeLatitude) -> std::optional<geometry::CPoint2D> {
    // The point has longitude in x and latitude in y, in degrees; the engine takes latitude first,
    // in radians. Longitude 10, latitude 50 goes in as {0.8727, 0.1745, 0}.
    const std::optional<components::Coordinates> grid = engine.Convert(
        components::CoordinateKind::Wgs84, {longitudeLatitude.y() * kDegrees, longitudeLatitude.x() * kDegrees, 0},
        components::CoordinateKind::GridHorizontal);
    if (!grid) return std::nullopt;
    return geometry::CPoint2D(grid->second, grid->first);  // northing first
  };
}

void ReleaseProjectedBasemaps(CCorvaneDoc& document) {
  CBasemapSet& set = GetBasemapSet(document);
  for (CBasemapRecord* record : GetBasemapDatabase(document).Records()) {
    const CBasemap* basemap = record->GetLoadedId() != 0 ? set.Find(record->GetLoadedId()) : nullptr;
    if (!basemap || !basemap->IsGeodetic()) continue;
    (void)set.Unload(record->GetLoadedId());
    record->SetLoadedId(0);
  }
}

void ApplyRecordToBasemap(CBasemapRecord& record, CBasemap& basemap) {
  // Starting from the map's own style keeps its hatch and line width, which the record does not
  // hold.
  BasemapDisplaySettings style = basemap.GetDisplaySettings();
  style.pointSymbol = record.GetPointSymbol();
  style.lineColor = record.GetLineColor();
  style.fillColor = record.GetFillColor();
  style.filled = record.IsFilled();
  basemap.SetDisplaySettings(style);
  basemap.ApplyDisplaySettings();

  if (basemap.HasLayers()) {
    for (auto& [name, layer] : basemap.Layers()) {
      if (record.HasLayer(name)) {
        layer.SetVisible(record.IsLayerVisible(name));
        layer.SetSelectable(record.IsLayerSelectable(name));
      } else {
        (void)record.AddLayer(name, CBasemapRecord::kVisibleAndSelectable);
      }
    }
    basemap.RebuildIndex();
  }
  basemap.SetVisible(record.IsVisible());
  if (record.IsOrientationOn()) basemap.SetTransformation(record.GetPlacement());
}

bool SyncLayersFromBasemap(CBasemapRecord& record, CBasemapSet& set) {
  CBasemap* basemap = set.Find(record.GetLoadedId());
  if (!basemap) return false;
  if (!basemap->HasLayers()) return record.GetLayers().empty();
  for (const auto& [name, layer] : basemap->Layers()) {
    // Selectable goes first because setting it also shows the layer; in the other order, a hidden
    // layer that reports itself selectable would end up shown.
    if (record.HasLayer(name)) {
      (void)record.SetLayerSelectable(name, layer.IsSelectable());
      (void)record.SetLayerVisible(name, layer.IsVisible());
    } else {
      (void)record.AddLayer(name, CBasemapRecord::kVisibleAndSelectable);
    }
  }
  return true;
}

}  // namespace corvane
