/*
 * Draws the sight to a target and the taped legs from it as one connected chain, leaving out a leg
 * shorter than 0.001 and drawing nothing when both are.
 */
#include "corvane/routines/ui/offsets/offset_preview.h"

#include <cmath>

#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr TextId kTarget{2270};
constexpr double kSmallestOffset = 0.001;
constexpr ColorRef kPreviewColour = MakeColor(0, 0, 255);
constexpr int kPreviewWidth = 1;

}  // namespace

bool IsTapedOffset(double distance) {
  return std::abs(distance) >= kSmallestOffset;
}

void DrawOffsetPreview(CPreviewMapCtrl& map, const CLocation& station, const CLocation& target, double direction,
                       double inOut, double rightLeft) {
  if (!IsTapedOffset(inOut) && !IsTapedOffset(rightLeft)) return;
  const auto line = [&](const CLocation& from, const CLocation& to) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kPreviewColour, kPreviewWidth);
  };
  line(station, target);
  map.AddPreviewLocationWithLabel(target, LoadResourceString(kTarget), {});
  CLocation last = target;
  if (IsTapedOffset(inOut)) {
    const CLocation along = target.PointAtDirectionDistance(direction, inOut);
    line(target, along);
    last = along;
  }
  // The across leg starts where the along leg ended, or at the target if there was none.
  // Directions grow counter-clockwise, so a quarter turn is subtracted: sighting north at 90°, 2
  // to the right runs along 0°, due east.
  if (IsTapedOffset(rightLeft)) line(last, last.PointAtDirectionDistance(direction - kHalfPi, rightLeft));
}

}  // namespace corvane
