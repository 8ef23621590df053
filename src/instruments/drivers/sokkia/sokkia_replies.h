#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "instruments/codes.h"
#include "instruments/namespace.h"
#include "platform/unset.h"

// The lines of the Sokkia protocols, read and written without a port.
namespace instruments {

/// The low byte of the sum of the characters, as two upper-case hexadecimal digits.
[[nodiscard]] QString SokkiaChecksum(QStringView text);

/// A command line: the text, with a comma and the checksum when asked for, and the terminator.
[[nodiscard]] QString FrameSokkiaCommand(const QString& command, bool checksum, bool comma, const QString& terminator);

/// Whether the two characters after `last` are the checksum of the characters from `first` to `last`.
[[nodiscard]] bool HasSokkiaChecksum(const QString& reply, qsizetype first, qsizetype last);

/// The error code that a reply carries, and what the surveyor is told of it.
struct SokkiaReplyError {
  bool m_failed = false;
  std::optional<TextId> m_message;  ///< Shown as an error; none for the codes that fail silently.
  bool m_busy = false;              ///< The instrument is busy; the status line says so.
};

[[nodiscard]] SokkiaReplyError FindSokkiaError(const QString& reply);

/// The values of a measurement, in radians and metres; those not asked for are 0.
struct SokkiaValues {
  double m_slopeDistance = 0;
  double m_zenithAngle = 0;
  double m_horizontalAngle = 0;
  /// The reply holds a value that no instrument measures: a distance outside the distance meter's range or an angle
  /// outside the circle or with minutes or seconds of 60 or more, or a field that is not a number as instruments write
  /// one.
  bool m_refused = false;
};

/// The fixed-width reply of the basic models: distance, zenith angle and horizontal angle, each seven characters, in
/// the library's units. Nothing when a value that is asked for is missing or not a number.
[[nodiscard]] std::optional<SokkiaValues> ParseSokkiaBasicReply(const QString& reply, std::uint32_t shotFlags,
                                                                int model);

/// The comma-separated "Ea" reply, whose fifth to seventh fields are the distance and the two angles, in the library's
/// units.
[[nodiscard]] std::optional<SokkiaValues> ParseSokkiaEaReply(const QString& reply, std::uint32_t shotFlags);

/// The joystick command that turns the instrument one way: the horizontal speed code for a horizontal turn, the
/// vertical one for a turn in zenith, each as two digits.
[[nodiscard]] QString SokkiaJoystickCommand(InstTurn direction, int horizontalSpeed, int verticalSpeed);

}  // namespace instruments
