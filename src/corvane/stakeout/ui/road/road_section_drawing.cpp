/*
 * Draws a road's cross-section as preview items on a map, with the centreline at the origin, x
 * outward and y up. A sign of -1 or 1 mirrors the left or right side, and the side slopes continue
 * from the last point of the template outline.
 */
#include "corvane/stakeout/ui/road/road_section_drawing.h"

#include <cmath>
#include <memory>

#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/road_template.h"

namespace corvane {
namespace {

constexpr IconId kCentreIcon{15079};
constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr ColorRef kDitchGreen = MakeColor(8, 255, 8);
constexpr int kTemplateWidth = 2;
constexpr int kLineWidth = 1;
constexpr double kUp = 1.5707963267948966;

/// The direction, counter-clockwise from east, of a side slope of a grade in per cent, rising or falling outward.
double SlopeDirection(double grade, bool rising, double sign) {
  // The stored grade's own sign is ignored. A fill slope of 50 on the right gives atan2(-0.5, 1),
  // about -26.6 degrees; a cut slope of 50 on the left gives atan2(0.5, -1), about 153.4 degrees.
  const double rise = std::abs(grade) / 100.0;
  return std::atan2(rising ? rise : -rise, sign);
}

}  // namespace

std::vector<CLocation> TemplateOutline(const CRoadTemplate& roadTemplate, double sign) {
  // Starts with the centreline point, so the outline is never empty and its last point can be
  // taken even without segments.
  std::vector<CLocation> outline{{0, 0}};
  double width = 0;
  double rise = 0;
  for (const CRoadTemplateSegment& segment : roadTemplate.Segments()) {
    // Widths and rises accumulate: segments of 3.5 and 1.5 with rises of -0.07 and -0.06 end at
    // (-5, -0.13) on the left.
    width += segment.GetWidth();
    rise += segment.GetRise();
    outline.emplace_back(sign * width, rise);
  }
  return outline;
}

void DrawSectionCentreline(CMapCtrl& map) {
  map.AddPreviewLocation({0, 0}, kCentreIcon);
  map.AddPreviewInfiniteLine({0, 0}, kUp, true, kRed, kLineWidth);
}

void DrawTemplateSide(CMapCtrl& map, const CRoadTemplate& side, bool left, SideSlopes slopes) {
  const double ditch = side.GetCutDitchWidth();
  const bool hasDitch = IsSet(ditch) && ditch > 0;
  if (side.GetSegmentCount() == 0 && !IsSet(side.GetCutSlope()) && !IsSet(side.GetFillSlope()) && !hasDitch) return;
  const double sign = left ? -1.0 : 1.0;
  const std::vector<CLocation> outline = TemplateOutline(side, sign);
  for (std::size_t i = 1; i < outline.size(); ++i) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(outline[i - 1], outline[i]), kBlack, kTemplateWidth);
  }
  const CLocation& hinge = outline.back();
  if (IsSet(side.GetFillSlope()) && slopes.fill) {
    map.AddPreviewInfiniteLine(hinge, SlopeDirection(side.GetFillSlope(), false, sign), false, kRed, kLineWidth);
  }
  // The ditch belongs to the cut, so without a cut slope neither is drawn.
  if (!IsSet(side.GetCutSlope())) return;
  CLocation cutFrom = hinge;
  if (hasDitch) {
    // The ditch is level: from a hinge at x = -5, a width of 1.2 moves the start of the cut slope
    // to -6.2 at the same height.
    cutFrom = CLocation(hinge.x + sign * ditch, hinge.y);
    map.AddPreviewLine(std::make_unique<CLineSegment>(hinge, cutFrom), kDitchGreen, kTemplateWidth);
  }
  if (slopes.cut) {
    map.AddPreviewInfiniteLine(cutFrom, SlopeDirection(side.GetCutSlope(), true, sign), false, kRed, kLineWidth);
  }
}

}  // namespace corvane
