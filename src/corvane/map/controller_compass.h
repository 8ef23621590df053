#pragma once

#include <optional>

namespace framework {
class CDataCollectorCompass;
}

namespace corvane {

/// The compass built into the field computer, which the program's settings switch on. A computer without one has none,
/// and every reading fails.
[[nodiscard]] framework::CDataCollectorCompass* GetControllerCompass();
/// Borrowed; null for none.
void SetControllerCompass(framework::CDataCollectorCompass* compass);
/// A heading in radians clockwise from north, smoothed unless asked not to; nothing without a compass or a reading.
[[nodiscard]] std::optional<double> ReadControllerHeading(bool smooth = true);

}  // namespace corvane
