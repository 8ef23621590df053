#pragma once

#include "platform/color.h"

namespace basemaps {

/// Colour 7 of a drawing is white on a dark screen and black on paper; the map is light, so it is black here.
inline constexpr int kDxfColorByBlock = 0;
inline constexpr int kDxfColorBlack = 7;
inline constexpr int kDxfColorByLayer = 256;

/// The colour of a drawing's colour number from 1 to 255; black for any other.
[[nodiscard]] platform::ColorRef DxfColorToRgb(int index);
/// The colour number from 1 to 255 whose colour lies nearest, by the sum of squared differences.
[[nodiscard]] int NearestDxfColor(platform::ColorRef color);

}  // namespace basemaps
