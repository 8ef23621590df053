/*
 * Draws points, figures and result lines as previews on a map the caller passes by reference, so a
 * page without a map must check before calling. Given data takes one colour and worked-out lines
 * another.
 */
#include "corvane/cogo/ui/cogo_page_support.h"

#include <memory>

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"

namespace corvane {
namespace {

// Colour values run blue, green, red from the high byte, so the low byte 0xC0 gives red.
constexpr ColorRef kLegColour = 0x0000C0;     // red
constexpr ColorRef kResultColour = 0xC00000;  // blue
constexpr int kLegWidth = 2;

}  // namespace

void DrawLegs(CPreviewMapCtrl& map, const std::vector<const CPointRecord*>& points) {
  for (std::size_t index = 0; index < points.size(); ++index) {
    // The first point has no course leading to it: three points give two arrows.
    if (index > 0) {
      map.AddPreviewLine(
          std::make_unique<CLineSegment>(points[index - 1]->GetGridLocation(), points[index]->GetGridLocation()),
          kLegColour, kLegWidth, /*arrow=*/true);
    }
    // The map only borrows the point to draw it.
    map.AddPreviewPoint(const_cast<CPointRecord&>(*points[index]));
  }
}

void DrawLegs(CPreviewMapCtrl& map, std::initializer_list<const CPointRecord*> points) {
  DrawLegs(map, std::vector<const CPointRecord*>(points));
}

void DrawFigure(CPreviewMapCtrl& map, const CPolyRecord& figure) {
  map.AddPreviewSet(figure, kLegColour, kLegWidth);
  for (const auto& segment : figure.HorizontalSegments()) {
    for (CPointRecord* point : {segment->GetStartPoint(), segment->GetEndPoint()}) {
      // A segment may lack either end point, and such an end is skipped.
      if (point) map.AddPreviewPoint(*point);
    }
  }
}

void DrawClosedFigure(CPreviewMapCtrl& map, const CPolyRecord& figure) {
  DrawFigure(map, figure);
  const CLocation start = figure.GetStartLocation();
  const CLocation end = figure.GetEndLocation();
  // Compares position only, so ends that differ just in height get no closing line.
  if (!end.HorizontalEquals(start))
    map.AddPreviewLine(std::make_unique<CLineSegment>(end, start), kLegColour, kLegWidth);
}

void DrawResultLine(CPreviewMapCtrl& map, const CLocation& from, const CLocation& to) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kResultColour, kLegWidth);
}

}  // namespace corvane
