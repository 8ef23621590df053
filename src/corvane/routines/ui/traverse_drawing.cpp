/*
 * Draws a traverse as preview items on a map: the current setup with its backsight, the legs
 * between successive stations, and the sights from each station to its measured and preview
 * points. Everything is added to the map's preview set first, and the view is fitted to it once at
 * the end. The records are only read, but each station must have its occupied point, which is used
 * without a test.
 */
#include "corvane/routines/ui/traverse_drawing.h"

#include "corvane/document/traverse.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr ColorRef kLegColour = MakeColor(255, 0, 255);
constexpr ColorRef kSightColour = MakeColor(0, 255, 0);
constexpr ColorRef kLatestSightColour = MakeColor(255, 0, 0);
constexpr ColorRef kBacksightColour = MakeColor(0, 0, 255);
constexpr int kLegWidth = 3;
constexpr int kSightWidth = 2;

/// The map only shows the point, though it asks for one that it could change.
void AddPoint(CMapCtrl& map, const CPointRecord& point) {
  map.AddPreviewPoint(const_cast<CPointRecord&>(point));
}

void AddLine(CMapCtrl& map, const CPointRecord& from, const CPointRecord& to, ColorRef colour, int width) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from.GetGridLocation(), to.GetGridLocation()), colour, width);
}

// Draws nothing without an occupied point; without a backsight, just the station.
void DrawStationSetup(CMapCtrl& map, const CurrentSetup& setup) {
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station) return;
  AddPoint(map, *station);
  if (const CPointRecord* backsight = setup.GetBacksightPoint()) {
    AddLine(map, *station, *backsight, kBacksightColour, kSightWidth);
  }
}

}  // namespace

void DrawTraverseOnMap(const CTraverse& traverse, const CurrentSetup& setup, CMapCtrl& map, bool clearFirst) {
  // Without clearFirst the drawing is added to what the preview already shows.
  if (clearFirst) map.ClearPreviewAndRedraw(true);
  DrawStationSetup(map, setup);
  const std::vector<COccupyPoint>& stations = traverse.Stations();
  for (std::size_t index = 0; index < stations.size(); ++index) {
    const COccupyPoint& station = stations[index];
    // The leg is drawn from the station before, so the first station has none.
    if (index > 0) AddLine(map, *stations[index - 1].m_occupiedPoint, *station.m_occupiedPoint, kLegColour, kLegWidth);
    const bool isLastStation = index + 1 == stations.size();
    // One routine serves both lists, whose entries are held differently; recordOf turns an entry
    // into its point record.
    const auto drawSights = [&](const auto& points, auto recordOf) {
      for (std::size_t entry = 0; entry < points.size(); ++entry) {
        const CPointRecord& point = recordOf(points[entry]);
        AddPoint(map, point);
        // Judged for each list by itself: if the last station has four measured points and one
        // preview point, the fourth and the preview point both get the latest colour.
        const bool isLatest = isLastStation && entry + 1 == points.size();
        AddLine(map, *station.m_occupiedPoint, point, isLatest ? kLatestSightColour : kSightColour, kSightWidth);
      }
    };
    drawSights(station.m_measuredPoints, [](const CPointRecord* point) -> const CPointRecord& { return *point; });
    drawSights(station.m_previewPoints, [](const auto& point) -> const CPointRecord& { return *point; });
  }
  if (map.IsWindow()) map.ZoomToPreviewExtents(true);
}

}  // namespace corvane
