#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QString>

// The label protocol of the motorised Aspect, which the Rangemark's label model speaks too: two-letter commands ended
// by CR LF, and replies of label=value pairs ended by EOT, where label 7 is the horizontal angle, 8 the zenith angle
// and 9 the slope distance, in the library's units.
namespace instruments {

class CInstrument;

enum class LabelEdmMode { None, Standard, Tracking };

/// How a driver reads and understands the replies of a measurement.
struct LabelExchange {
  std::function<bool(QString& reply, std::chrono::milliseconds timeout)> m_getResults;
  std::function<bool(const QString& reply)> m_parse;
};

/// Asks for the measured labels until a reply parses, triggering a measurement again after every fifth failure, within
/// 24 s for a distance and 10 s for angles. A command that cannot be sent ends it at once.
[[nodiscard]] bool MeasureWithLabels(CInstrument& instrument, bool distance, LabelEdmMode mode,
                                     const LabelExchange& exchange);

/// What follows the first occurrence of a label, which may be part of a longer one.
struct LabelReading {
  bool m_found = false;
  std::optional<double> m_value;  ///< Empty when what follows the label is no number, as in a garbled reply.
};
[[nodiscard]] LabelReading ReadLabel(const QString& reply, const QString& label);
/// The number that directly follows the label; empty when the label is missing or its value is no number.
[[nodiscard]] std::optional<double> LabelValue(const QString& reply, const QString& label);

/// Writes the circle reading to label 21, which the instrument does not answer; false when it could not be sent.
[[nodiscard]] bool WriteLabelCircle(CInstrument& instrument, double horizontalAngle);

/// Writes the angles to turn to into labels 27 and 26 and starts the motors; the replies are not checked. False when a
/// command could not be sent.
[[nodiscard]] bool TurnWithLabels(CInstrument& instrument, double horizontalAngle, double zenithAngle);

}  // namespace instruments
