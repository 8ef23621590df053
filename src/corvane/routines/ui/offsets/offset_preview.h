#pragma once

#include "corvane/core/location.h"

namespace corvane {

class CPreviewMapCtrl;

/// Draws how a point was taped from a target: the sight from the station, the target, and the offsets along and across
/// the sight (`direction`, counter-clockwise from east; right is positive, as seen from the instrument). Nothing is
/// drawn for an offset in height alone.
void DrawOffsetPreview(CPreviewMapCtrl& map, const CLocation& station, const CLocation& target, double direction,
                       double inOut, double rightLeft);

/// Whether a taped offset is long enough to count.
[[nodiscard]] bool IsTapedOffset(double distance);

}  // namespace corvane
