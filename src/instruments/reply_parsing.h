#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace instruments {

/// The decimal integer that starts at the position; 0 when there is none.
[[nodiscard]] int ParseIntAt(const QString& text, qsizetype position);

/// The value of the hexadecimal digits, four at most, with which the text starts.
[[nodiscard]] std::uint16_t ParseHexWord(const QString& text);

/// The text from the position up to the first of the separator characters, or to its end.
[[nodiscard]] QString TokenAt(const QString& text, const QString& separators, qsizetype position);

/// Where the field behind the given comma (1 is the first) starts; nothing when no text follows such a comma.
[[nodiscard]] std::optional<qsizetype> FindCommaField(int comma, const QString& text);

/// A battery's charge as a reply gives it, the text wholly a whole number of percent from 0 to 100: "8x" or 180 is a
/// reply damaged or no instrument's, not a charge.
[[nodiscard]] std::optional<int> ReadBatteryPercent(QStringView text);

/// An instrument's averaging count, the value that starts at the position up to a blank or the frame's end, wholly a
/// count of two digits at most: the leading digit of a damaged 3x is no count.
[[nodiscard]] std::optional<int> ReadAveragingCount(const QString& reply, qsizetype position);

/// Whether the characters between "$" and "*" give the checksum that follows them.
[[nodiscard]] bool VerifyNmeaChecksum(const QString& sentence);

/// The first whole sentence of the text, from its "$" on. A sentence cut short before its checksum, as a link that
/// drops bytes leaves it, is passed over for the one that follows it, and one whose checksum fails for a whole one
/// after it; without a whole one, the first that has a checksum.
[[nodiscard]] QString FirstWholeNmeaSentence(const QString& text);

}  // namespace instruments
