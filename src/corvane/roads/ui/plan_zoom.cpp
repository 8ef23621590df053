#include "corvane/roads/ui/plan_zoom.h"

#include <algorithm>

#include "corvane/map/ui/map_ctrl.h"

namespace corvane {
namespace {

constexpr double kLittleChange = 0.35;
constexpr double kLargerDistance = 1.35;
constexpr double kMeasuredMargin = 0.1;
constexpr double kCentreMargin = 0.28;
/// Below a metre a changed distance is no reason to zoom again.
constexpr double kNearDistance = 1.0;

/// Whether the location lies in the map's view, kept the fraction of the view's size from its edges.
[[nodiscard]] bool IsLocationVisible(const CMapCtrl& map, const CLocation& location, double margin) {
  const WorldWindow& view = map.GetViewExtents();
  const double dx = view.Width() * margin;
  const double dy = view.Height() * margin;
  return location.x >= view.west + dx && location.x <= view.east - dx && location.y >= view.south + dy &&
         location.y <= view.north - dy;
}

}  // namespace

void ZoomPlanToFoot(CMapCtrl& map, const CLocation& measured, const CLocation& foot, double margin,
                    double& lastDistance) {
  const CLocation centre((measured.x + foot.x) / 2, (measured.y + foot.y) / 2);
  const double distance = measured.HorizontalDistanceTo(foot);
  const bool visible = IsLocationVisible(map, measured, kMeasuredMargin) && IsLocationVisible(map, foot, 0) &&
                       IsLocationVisible(map, centre, kCentreMargin);
  const bool changed =
      kLittleChange * distance >= lastDistance || lastDistance >= kLargerDistance * distance || !visible;
  const bool worthIt = !visible || lastDistance >= kNearDistance || distance >= kNearDistance || lastDistance == 0;
  if (!changed || !worthIt) return;
  const double west = std::min(measured.x, foot.x);
  const double east = std::max(measured.x, foot.x);
  const double south = std::min(measured.y, foot.y);
  const double north = std::max(measured.y, foot.y);
  const double width = east - west;
  const double height = north - south;
  map.ZoomToExtents({.west = west - margin * width,
                     .east = east + margin * width,
                     .north = north + margin * height,
                     .south = south - margin * height});
  lastDistance = distance;
}

}  // namespace corvane
