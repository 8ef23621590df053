#pragma once

#include <QString>
#include <QStringView>

#include "platform/unset.h"
#include "roadfmt/namespace.h"

// Numbers and angles as the exchange files (road XML, exchange XML and RAW text) write them: a point for the decimal
// mark whatever the locale, a fixed number of decimals, and an empty text for an unset value.
namespace roadfmt {

/// Values below this are written as an empty text. It is lower than the unset test of IsSet(), so -9.99e7 itself is
/// written like any other value.
inline constexpr double kLowestWrittenValue = -9.99e7;
/// Values from this up are written as an empty text too: a billion of any unit that the files use lies beyond the
/// earth, so only damage to a stored number makes one.
inline constexpr double kBeyondWrittenValues = 1e9;

/// Fixed notation with exactly `decimals` digits after the point (none and no point for 0), rounded, with no grouping:
/// FormatDouble(-0.00004, 4) is "-0.0000". Unset, infinite, NaN and far too large values give an empty text, so that
/// a file never holds a word that reads back as a number it was not, or as one that no job holds.
[[nodiscard]] QString FormatDouble(double value, int decimals);
[[nodiscard]] QString FormatFloat(float value, int decimals);

/// The longest leading number, after white space: " 12.5m" gives 12.5, a text without one gives 0, and an empty text
/// gives kUnset. "nan", "inf" and hexadecimal are not numbers. This is the exchange vocabulary's lenient reading, kept
/// for texts that this module wrote itself; numbers from outside files go through platform::ReadNumber.
[[nodiscard]] double ParseDouble(QStringView text);
[[nodiscard]] float ParseFloat(QStringView text);

/// Degrees, not reduced to one turn; empty for an unset angle.
[[nodiscard]] QString RadiansToDegreesText(double radians, int decimals);
/// kUnset for an empty text.
[[nodiscard]] double DegreesTextToRadians(QStringView text);

}  // namespace roadfmt
