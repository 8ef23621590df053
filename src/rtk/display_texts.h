#pragma once

#include <cstdint>

#include <QString>

#include "rtk/namespace.h"

// Texts that the receiver drivers show: file sizes and angles held as degrees with sexagesimal digits.
namespace rtk {

/// A size in kilobytes, with the user's thousands separator when whole; a size under about a kilobyte in bytes.
[[nodiscard]] QString FormatFileSize(std::uint32_t bytes);

/// A packed angle, D.MMSS with further decimals of a second, rounded to the decimals given and written with four
/// digits after the point at least; empty for an unset value.
[[nodiscard]] QString FormatPackedAngle(double packed, int decimals);
/// The same from radians.
[[nodiscard]] QString FormatAngleDms(double radians, int decimals);
/// Rounds the seconds of a packed angle, carrying into the minutes and degrees, within 0 to 360 degrees.
[[nodiscard]] double RoundPackedAngle(double packed, int decimals);

/// The items of the user's regional settings that the drivers use.
enum class LocaleItem { DecimalSeparator, ThousandsSeparator };
[[nodiscard]] QString GetLocaleText(LocaleItem item);

}  // namespace rtk
