#pragma once

#include <QString>

// Numbers and angles as texts for instruments, their displays and the settings pages, in the library's units.
namespace instruments {

enum class TextStyle {
  Display,  ///< Fixed decimals, degrees with their symbols, and "---" for the unset value.
  Plain,    ///< A bare number without needless zeros, and nothing for the unset value.
};

/// Whether the text takes the user's decimal separator. What goes to an instrument never does.
enum class Localize { No, Yes };

/// A plain number has up to six decimals, or more when asked for, and at least one.
[[nodiscard]] QString FormatNumber(double value, int decimals, TextStyle style = TextStyle::Display,
                                   Localize localize = Localize::No);

/// An angle that is in the library's angle unit. Four decimals show whole seconds, and five show tenths.
[[nodiscard]] QString FormatAngleValue(double angle, TextStyle style, int decimals, Localize localize);
[[nodiscard]] QString FormatAngleHalfSeconds(double angle, TextStyle style, Localize localize);
[[nodiscard]] QString FormatDirection(double radians, TextStyle style, Localize localize);

/// A direction in radians as the nearest whole degree with the degree sign, from 0° to 359°: 124° for 123°30'.
[[nodiscard]] QString FormatWholeDegrees(double radians);

/// A small signed angle without its leading zeros: 5'30" for 0°05'30".
[[nodiscard]] QString FormatAngleCompact(double radians, bool tenths, Localize localize);
[[nodiscard]] QString CompactAngleText(const QString& text);

/// An angle in the library's angle unit, rounded as a settings page shows it.
[[nodiscard]] double RoundAngleForDisplay(double angle);

/// DDD.MMSS and the given decimals of a second, whatever the library's angle unit.
[[nodiscard]] QString FormatDmsValue(double packed, int secondDecimals, Localize localize);
[[nodiscard]] QString FormatDmsFromRadians(double radians, int secondDecimals, Localize localize);

/// A distance for an instrument's display, as the field program shows it; blanks that wipe the field when it is unset.
[[nodiscard]] QString FormatFeetInches(double metres);

/// A firmware version such as "V1.2.3": from the top, a letter and three numbers of one byte each.
[[nodiscard]] QString FormatVersionWord(std::uint32_t word);

}  // namespace instruments
