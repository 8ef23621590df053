#pragma once

#include <optional>

// Some instruments have a notch low on their side to which their height is taped on the slant. Lengths are metres.
namespace corvane {

/// From the vertical axis of the active instrument to its notch; nothing for an instrument without one.
[[nodiscard]] std::optional<double> GetNotchRadius();

/// The height of the horizontal axis, with the sign of `taped`. Nothing for a length shorter than the radius.
[[nodiscard]] std::optional<double> CorrectHeightToNotch(double taped, double radius);

}  // namespace corvane
