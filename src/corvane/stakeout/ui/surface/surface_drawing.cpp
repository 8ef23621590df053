#include "corvane/stakeout/ui/surface/surface_drawing.h"

#include <memory>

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

CLocation Corner(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

}  // namespace

void DrawSurfaceOnPreview(CMapCtrl& map, const CDtm& surface) {
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    for (std::size_t corner = 0; corner < triangle.vertices.size(); ++corner) {
      const DtmVertex& next = triangle.vertices[(corner + 1) % triangle.vertices.size()];
      map.AddPreviewLine(std::make_unique<CLineSegment>(Corner(triangle.vertices[corner]), Corner(next)),
                         kTriangleColour, kTriangleWidth);
    }
  }
}

void DrawSurfaceCorners(CMapCtrl& map, const CDtm& surface) {
  const DTM_HEADER& bounds = surface.GetHeader();
  if (surface.GetTriangleCount() == 0) return;
  const QString label = LoadResourceString(kCornerLabel);
  for (const double easting : {bounds.westBound, bounds.eastBound}) {
    for (const double northing : {bounds.southBound, bounds.northBound}) {
      map.AddPreviewLocationWithLabel({easting, northing}, label, kPlainLocationIcon);
    }
  }
}

}  // namespace corvane
