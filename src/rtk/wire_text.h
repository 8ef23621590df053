#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

#include "rtk/namespace.h"

// Checksums, hexadecimal text and byte order, as receivers' protocols use them.
namespace rtk {

/// The exclusive-or of the characters between the first "$" and the last "*".
[[nodiscard]] std::optional<std::uint8_t> ComputeNmeaChecksum(QStringView sentence);
/// The two digits after the last "*".
[[nodiscard]] std::optional<std::uint8_t> GetNmeaChecksumField(QStringView sentence);
[[nodiscard]] bool VerifyNmeaChecksum(QStringView sentence);
/// Whether the text can stand as a field of a sentence: it holds nothing that would end or split one (",", "*", "$",
/// a line end).
[[nodiscard]] bool FitsSentence(QStringView text);

/// Degrees and minutes as NMEA and the boards' own sentences write them (4807.038 with N, 01131.000 with E), in
/// radians, negative to the south and west; none unless the text is digits with at most one point, the minutes below
/// 60, the hemisphere one of the axis's two letters and the angle within 90° of the equator or 180° of the prime
/// meridian.
[[nodiscard]] std::optional<double> ReadNmeaLatitude(QStringView degreesMinutes, QStringView hemisphere);
[[nodiscard]] std::optional<double> ReadNmeaLongitude(QStringView degreesMinutes, QStringView hemisphere);

inline constexpr std::uint8_t kNotAHexDigit = 0xFF;

[[nodiscard]] std::uint8_t HexDigitValue(QChar digit);
/// In upper case.
[[nodiscard]] QString BytesToHex(QByteArrayView bytes);
/// Nothing for a text of odd length. A character that is no digit counts as kNotAHexDigit.
[[nodiscard]] std::optional<QByteArray> HexToBytes(QStringView text,
                                                   qsizetype maxBytes = std::numeric_limits<qsizetype>::max());

/// Turns one big-endian value into a little-endian one, or back.
[[nodiscard]] QByteArray CopyBytesReversed(QByteArrayView source);
/// Reverses each of the next elements in place, as far as whole ones are there, and moves the cursor past them.
void ReverseElementBytes(std::span<char>& cursor, std::size_t elementSize, std::size_t elementCount);

inline constexpr std::uint8_t kNoReplyPacket = 0xFF;

/// The type of packet with which the maker's receivers answer a request of their binary protocol.
[[nodiscard]] std::uint8_t GetReplyPacketType(std::uint8_t requestType);

}  // namespace rtk
