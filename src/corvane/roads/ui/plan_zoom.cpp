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

/// Pixels at the edge of the view that count as out of it.
constexpr int kEdgePixels = 10;

/// Whether the location lies in the map's view, more than 10 pixels and the fraction of half the view's size in from
/// each edge.
[[nodiscard]] bool IsLocationVisible(const CMapCtrl& map, const CLocation& location, double margin) {
  const CViewTransform& view = map.GetView();
  const platform::CRect& device = view.GetDeviceRect();
  const QPoint pixel = view.WorldToDevice(location.x, location.y);
  const int fromSides = std::min(pixel.x() - device.left, device.right - pixel.x()) - kEdgePixels;
  const int fromEnds = std::min(pixel.y() - device.top, device.bottom - pixel.y()) - kEdgePixels;
  return fromSides > 0 && fromEnds > 0 && fromSides > margin * device.Width() / 2 &&
         fromEnds > margin * device.Height() / 2;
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
  // A view that already shows the two at about that size is left as it is, rather than redrawn at each position.
  map.ZoomToExtents({.west = west - margin * width,
                     .east = east + margin * width,
                     .north = north + margin * height,
                     .south = south - margin * height},
                    true);
  lastDistance = distance;
}

}  // namespace corvane
