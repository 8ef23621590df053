#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "instruments/namespace.h"

// The lines, radio frames and level readings of Zeiss instruments, read and written without a port.
namespace instruments {

/// The command, a blank, the low byte of the character sum as three digits, and CR LF.
[[nodiscard]] QString ZeissChecksumLine(const QString& command);

/// A command line inside a radio frame: the header and the payload, each byte-stuffed.
[[nodiscard]] QByteArray ZeissRadioFrame(const QByteArray& payload);

/// Whether the "$" line of the reply ends in the right three digits. Nothing when the reply has no such line.
[[nodiscard]] std::optional<bool> CheckZeissReplyChecksum(const QString& reply);

/// A number that a reply's field holds, and where the field ends.
struct ZeissNumber {
  double m_value = 0;
  qsizetype m_end = 0;
};

/// The number that the field from `from` holds, blanks before it allowed: the field ends at a blank, a bar or the end
/// of the reply and must be wholly the number, so that "12,5" or "12x" reads as nothing rather than as 12.
[[nodiscard]] std::optional<ZeissNumber> ReadZeissNumber(QStringView reply, qsizetype from);

/// A reading of the digital level, in metres.
struct ZeissLevelReading {
  double m_staffReading = 0;
  double m_distance = 0;
};

/// The reading of a reply of at least 80 characters; nothing when it is shorter, a value is damaged, or a long reply's
/// value is not followed by a unit that is known.
[[nodiscard]] std::optional<ZeissLevelReading> ParseZeissLevelReply(const QString& reply);

/// Why a short level reply came instead of a reading.
[[nodiscard]] TextId ZeissLevelError(const QString& reply);

}  // namespace instruments
