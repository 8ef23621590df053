#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "instruments/namespace.h"
#include "platform/unset.h"

// The frames of the Nikon protocol and the values in them, read and written without a port.
namespace instruments {

/// SOH "CT" STX, the command, ETX, the check character, EOT, CR, LF.
[[nodiscard]] QByteArray NikonFrame(const QByteArray& command);

/// The check character over the bytes from "C" through ETX.
[[nodiscard]] char NikonCheckCharacter(QByteArrayView bytes);

/// The reply frame that holds the text at `at`, from its SOH to its EOT, when it carries the right check character;
/// with `at` 0, the first frame of the reply. Nothing for a frame damaged or cut short.
[[nodiscard]] std::optional<QString> CheckedNikonFrame(const QString& reply, qsizetype at = 0);

/// Whether a reply frame carries a slope distance: it answers a measurement, never an angle query, though it holds the
/// angles too. One that came late, or again, ahead of an angle query's answer would lend that query the angles of an
/// earlier point.
[[nodiscard]] bool IsMeasurementFrame(const QString& frame);

/// What stands behind a key in a reply: nothing, a whole number of steps, or a value that is not one, damaged on the
/// line.
struct NikonField {
  std::optional<double> m_number;
  bool m_damaged = false;
};
/// The field behind the key found at `keyAt` (none for a negative position): its value starts three characters after
/// the key, or, with `blanksFirst`, after the blanks there, and ends at a blank, the frame's end or the line's.
[[nodiscard]] NikonField ReadNikonField(const QString& reply, qsizetype keyAt, bool blanksFirst = false);

/// The values that a reply frame holds; each is unset when its key is missing or is not followed by a number.
struct NikonValues {
  double m_slopeDistance = kUnset;
  double m_horizontalAngle = kUnset;
  double m_zenithAngle = kUnset;
  /// A value is there that no instrument measures; it is left unset.
  bool m_refused = false;
};

/// Distances are tenths of millimetres, or thousandths of feet when the library works in feet; angles are the
/// library's angle unit times 100000.
[[nodiscard]] NikonValues ReadNikonValues(const QString& reply);

/// A length in the stakeout form: ten-thousandths of a metre, or thousandths of the library's foot. An unset length,
/// such as the elevation of a station without one, is 0.
[[nodiscard]] long long NikonStakeoutLength(double metres);
/// A sign ("-" or "0") and the magnitude with leading zeros, `width` characters in all.
[[nodiscard]] QString NikonStakeoutField(long long value, int width);

}  // namespace instruments
