#pragma once

#include "platform/color.h"

namespace corvane {

/// The colour that a highlighted item is drawn in: magenta, or red for an item that is magenta itself.
[[nodiscard]] constexpr platform::ColorRef GetHighlightColour(bool highlight, platform::ColorRef colour) {
  constexpr platform::ColorRef kMagenta = platform::MakeColor(255, 0, 255);
  constexpr platform::ColorRef kRed = platform::MakeColor(255, 0, 0);
  if (!highlight) return colour;
  return colour == kMagenta ? kRed : kMagenta;
}

}  // namespace corvane
