/*
 * Adds surfaces, corner labels and centre lines to a map as preview items, for the preview dialog
 * and the stakeout pages alike. The functions keep no state between calls, and clearing an earlier
 * preview is left to the caller. ZoomAroundPosition adds nothing and only moves the view.
 */
#include "corvane/stakeout/ui/surface/surface_drawing.h"

#include <memory>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr ColorRef kTriangleColour = MakeColor(160, 160, 160);
constexpr int kTriangleWidth = 1;
constexpr TextId kCornerLabel{3602};
constexpr ColorRef kCentreLineColour = MakeColor(255, 0, 0);
constexpr int kCentreLineWidth = 2;
constexpr int kWayWidth = 1;
constexpr double kViewHalfSide = 5.0;

CLocation Corner(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

void AddWay(CMapCtrl& map, const CLocation& from, const CLocation& to) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kCentreLineColour, kWayWidth);
}

}  // namespace

void DrawSurfaceOnPreview(CMapCtrl& map, const CDtm& surface) {
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    for (std::size_t corner = 0; corner < triangle.vertices.size(); ++corner) {
      // The modulo closes the outline: with three vertices, corner 2 joins back to corner 0. An
      // edge shared by two triangles is added once for each.
      const DtmVertex& next = triangle.vertices[(corner + 1) % triangle.vertices.size()];
      map.AddPreviewLine(std::make_unique<CLineSegment>(Corner(triangle.vertices[corner]), Corner(next)),
                         kTriangleColour, kTriangleWidth);
    }
  }
}

void DrawSurfaceCorners(CMapCtrl& map, const CDtm& surface) {
  const DTM_HEADER& bounds = surface.GetHeader();
  // A surface without triangles gets no labels, whatever bounds its header holds.
  if (surface.GetTriangleCount() == 0) return;
  const QString label = LoadResourceString(kCornerLabel);
  for (const double easting : {bounds.westBound, bounds.eastBound}) {
    for (const double northing : {bounds.southBound, bounds.northBound}) {
      map.AddPreviewLocationWithLabel({easting, northing}, label, kPlainLocationIcon);
    }
  }
}

void ZoomAroundPosition(CMapCtrl& map, const CLocation& position) {
  // At easting 1000 and northing 500 the window runs from 995 to 1005 and from 495 to 505.
  map.ZoomToExtents({.west = position.x - kViewHalfSide,
                     .east = position.x + kViewHalfSide,
                     .north = position.y + kViewHalfSide,
                     .south = position.y - kViewHalfSide},
                    /*onlyIfNeeded=*/true);
}

void DrawCentreLineOnPreview(CMapCtrl& map, const CPolyRecord& line, const CLocation& foot, double footStation,
                             const CLocation& position) {
  if (foot.HasPosition()) {
    // Past the end and before the start as the line's stations run, which may be downwards.
    const double start = line.GetStartStation();
    const double end = line.GetEndStation();
    // With stations running from 0 to 100, a foot at 120 is past the end. Running from 100 to 0, a
    // foot at -5 is past the end and one at 110 is before the start. A foot within the line meets
    // neither test.
    const bool increasing = end >= start;
    if (increasing ? footStation > end : footStation < end) AddWay(map, line.GetEndLocation(), foot);
    if (increasing ? footStation < start : footStation > start) AddWay(map, line.GetStartLocation(), foot);
    if (position.HasPosition()) AddWay(map, foot, position);
  }
  map.AddPreviewSet(line, kCentreLineColour, kCentreLineWidth);
}

}  // namespace corvane
