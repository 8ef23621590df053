#pragma once

#include <optional>

#include <QString>

#include "instruments/namespace.h"
#include "platform/unset.h"

// The lines of the Sokkia robotic protocol, read and written without a port.
namespace instruments {

/// A command line: the text, then with a checksum its comma, the two digits and a comma, and CR LF.
[[nodiscard]] QString FrameRoboticCommand(const QString& text, bool checksum, bool commas);

/// How a line from the instrument is to be taken.
enum class RoboticLine { Acknowledged, Refused, Ok, Error, Notice, Status, Reply, TooShort };

/// The kind of a whole line, CR LF included, or of an acknowledgement byte.
[[nodiscard]] RoboticLine ClassifyRoboticLine(const QString& line);

/// Whether a line of a kind that carries a checksum has the right one before its CR LF.
[[nodiscard]] bool HasRoboticChecksum(const QString& line);

/// One line of the status stream, in radians and metres.
struct RoboticStatus {
  int m_tracking = 0;  ///< 5 locked, 4 target lost, anything else idle.
  int m_battery = 0;   ///< Percent.
  double m_horizontalAngle = kUnset;
  double m_verticalAngle = kUnset;
  double m_slopeDistance = kUnset;  ///< Only in a line that carries one.
};

/// "*ST1" with the tracking state, battery and both angles; "*ST2" and "*ST3" also with the slope distance.
[[nodiscard]] std::optional<RoboticStatus> ParseRoboticStatus(const QString& line);

}  // namespace instruments
