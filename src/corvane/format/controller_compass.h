#pragma once

#include <optional>

#include "platform/devices/compass_device.h"

namespace framework {
class CDataCollectorCompass;
}

namespace corvane {

/// The compass built into the field computer, which the program's settings switch on. On a computer without one every
/// reading fails, and `GetControllerCompassFault` says why.
[[nodiscard]] framework::CDataCollectorCompass* GetControllerCompass();
/// Borrows a stand-in; null brings the computer's own compass back.
void SetControllerCompass(framework::CDataCollectorCompass* compass);
/// Why the last reading gave no heading.
[[nodiscard]] platform::CompassFault GetControllerCompassFault();
/// A heading in radians clockwise from north, smoothed unless asked not to; nothing without a compass or a reading.
[[nodiscard]] std::optional<double> ReadControllerHeading(bool smooth = true);

}  // namespace corvane
