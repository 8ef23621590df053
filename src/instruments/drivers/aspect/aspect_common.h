#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "instruments/instrument.h"

// What the two Aspect drivers share: the list of models of the line, and the numbers and frames of their protocols.
namespace instruments {

/// The models of the Aspect line, by their number in the list. Each is served by the driver of its brand id.
namespace aspect {
inline constexpr int kOrvalisModel = 0;
inline constexpr int kMotorised = 1;
inline constexpr int kAspect4 = 2;
inline constexpr int kMarlinModel = 3;
inline constexpr int kAspect7 = 4;
inline constexpr int kAspect9 = 5;
inline constexpr int kAspect3 = 6;
}  // namespace aspect

[[nodiscard]] QStringList AspectModelNames();
/// The list of models as the surveyor chooses from it, the newest first.
[[nodiscard]] std::vector<ModelChoice> AspectModelChoices(const CInstrument& instrument);

/// The packet protocol's frame of a command or a reply: SOH, "CT", STX, the text, ETX, the checksum, EOT, CR LF.
[[nodiscard]] QByteArray FrameAspectPacket(QByteArrayView payload);
/// The sum of the bytes from "C" to ETX, modulo 64, plus a blank: always printable.
[[nodiscard]] char AspectChecksum(QByteArrayView fromC);
/// Whether the first frame of the reply carries the checksum of its bytes.
[[nodiscard]] bool HasGoodAspectChecksum(const QString& reply);

/// A sign character, "-" or "0", and the absolute value in `width` - 1 digits; empty for a width the protocol lacks.
[[nodiscard]] QString AspectSignedField(long long value, int width);

/// A distance in the instrument's integer unit: tenths of a millimetre in metres, thousandths of a foot in feet.
[[nodiscard]] double AspectDistanceUnits(double metres);
/// An angle in gons from 0 to 400, or packed degrees from 0 to 360 rounded to whole seconds; neither wraps after the
/// rounding.
[[nodiscard]] double AspectAngleValue(double radians);
/// The same as the label protocol writes it, with four decimals.
[[nodiscard]] QString AspectLabelAngle(double radians);

}  // namespace instruments
