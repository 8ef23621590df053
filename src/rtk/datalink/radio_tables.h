#pragma once

#include <QString>

#include "rtk/namespace.h"

// The names of radio values that the radio links and their settings screens show: each by its index, empty for an
// index outside the table.
namespace rtk::radio_tables {

/// The four sensitivities of the Seacliff radios.
inline constexpr int kSensitivityCount = 4;
[[nodiscard]] QString SensitivityName(int index);

/// The over-the-air modes of the parent maker's radios. The last entry stands for a mode that is not available;
/// only screens that list the table show it.
inline constexpr int kMorwickRadioModeCount = 8;
[[nodiscard]] QString MorwickRadioModeName(int index);
/// The same without that last entry, as a value is named.
[[nodiscard]] QString MorwickRadioModeValueText(int index);

inline constexpr int kJavadUhfProtocolCount = 5;
[[nodiscard]] QString JavadUhfProtocolName(int index);

inline constexpr int kJavadFh915ProtocolCount = 2;
[[nodiscard]] QString JavadFh915ProtocolName(int index);

/// Channels 1 to 5 as short texts; channel 0 has none.
inline constexpr int kShortChannelCount = 6;
[[nodiscard]] QString ShortChannelText(int index);

}  // namespace rtk::radio_tables
