#include "corvane/map/basemaps/basemap_loading.h"

#include <numbers>
#include <vector>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/job_context.h"
#include "corvane/format/units.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kLoadingTitle{2818};
constexpr TextId kPleaseWait{1359};
constexpr TextId kLoadingStatus{4201};
constexpr TextId kLoadTheOthers{4203};
constexpr double kDegrees = std::numbers::pi / 180;

}  // namespace

bool BasemapLoadProgress(int percent, framework::CCancelDialog& dialog) {
  if (dialog.PumpAndCheckClosed()) return false;
  (void)dialog.SetProgress(percent);
  return true;
}

QString JobBasemapPath(const CCorvaneDoc& document, const QString& fileName) {
  return platform::ResolvePath(framework::GetFolderFromPath(document.GetJobFilePath()) +
                               platform::PlainFileName(fileName));
}

GeodeticToGrid JobGeodeticConverter(CCorvaneDoc& document) {
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  if (!engine.HasProjection()) return {};
  return [&engine](const geometry::CPoint2D& longitudeLatitude) -> std::optional<geometry::CPoint2D> {
    const std::optional<components::Coordinates> grid = engine.Convert(
        components::CoordinateKind::Wgs84, {longitudeLatitude.y() * kDegrees, longitudeLatitude.x() * kDegrees, 0},
        components::CoordinateKind::Grid);
    if (!grid) return std::nullopt;
    return geometry::CPoint2D(grid->second, grid->first);  // northing first
  };
}

void ApplyRecordToBasemap(CBasemapRecord& record, CBasemap& basemap) {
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
    if (record.HasLayer(name)) {
      (void)record.SetLayerSelectable(name, layer.IsSelectable());
      (void)record.SetLayerVisible(name, layer.IsVisible());
    } else {
      (void)record.AddLayer(name, CBasemapRecord::kVisibleAndSelectable);
    }
  }
  return true;
}

void LoadJobBasemaps(CCorvaneDoc& document) {
  CBasemapDatabase& database = document.GetBasemapDatabase();
  CBasemapSet& set = document.GetBasemapSet();
  set.SetGeodeticConverter(JobGeodeticConverter(document));

  const int total = database.GetCount();
  int number = 1;
  std::vector<CBasemapRecord*> failed;
  std::vector<CBasemapRecord*> waiting;
  for (CBasemapRecord* record : database.Records()) {
    if (record->GetLoadedId() == 0) waiting.push_back(record);
  }

  for (std::size_t i = 0; i < waiting.size(); ++i) {
    CBasemapRecord& record = *waiting[i];
    if (!record.HasUnits()) record.SetUnits(GetJobUnits().distance);
    const double scale = MetresPerUnit(record.GetUnits());

    framework::CCancelDialog progress;
    (void)progress.Create(framework::LoadResourceString(kLoadingTitle), framework::LoadResourceString(kPleaseWait));
    progress.SetStatusText(
        platform::Format(framework::LoadResourceString(kLoadingStatus), number, total, record.GetFileName()));
    (void)progress.SetProgress(0);
    set.SetProgressCallback([&progress](int percent) { return BasemapLoadProgress(percent, progress); });

    BasemapStatus status = BasemapStatus::Failed;
    std::int32_t id = set.LoadBasemap(JobBasemapPath(document, record.GetFileName()), scale, status);
    set.SetProgressCallback({});
    ++number;
    if (id == 0 && status == BasemapStatus::Loaded) {
      // Cancelled: the base map stays in the job, and an empty one keeps its place in the drawing order.
      id = set.AddPlaceholder(JobBasemapPath(document, record.GetFileName()), scale);
    }
    if (id != 0) {
      (void)progress.SetProgress(100);
      record.SetLoadedId(id);
      if (CBasemap* basemap = set.Find(id)) ApplyRecordToBasemap(record, *basemap);
      continue;
    }

    progress.EndDialog(framework::DialogResult::Cancel);
    failed.push_back(&record);
    const QString message = BasemapLoadErrorText(status, record.GetFileName());
    if (i + 1 < waiting.size()) {
      const QString question = message + "\n\n" + framework::LoadResourceString(kLoadTheOthers);
      if (framework::MessageBoxTextType(question, framework::MessageStyle::YesNo | framework::MessageStyle::Warning) !=
          framework::DialogResult::Yes) {
        failed.insert(failed.end(), waiting.begin() + static_cast<std::ptrdiff_t>(i) + 1, waiting.end());
        break;
      }
    } else {
      framework::MessageBoxTextType(message, framework::MessageStyle::Ok | framework::MessageStyle::Error);
    }
  }

  for (CBasemapRecord* record : failed) (void)document.DeleteBasemap(*record);
  (void)database.SaveChanged();
}

}  // namespace corvane
