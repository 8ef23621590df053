#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "platform/ports/channel.h"

namespace platform {

enum class Parity { Unknown = -1, None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : std::uint8_t { One = 0, OneAndAHalf = 1, Two = 2 };

struct FlowControl {
  /// Linux has no DSR/DTR handshake: DTR stays on and DSR is not looked at.
  bool dsrDtr = false;
  bool ctsRts = false;
  bool xonXoff = false;
};

struct LineSettings {
  static constexpr int kAutomaticDataBits = 0;

  int baudRate = 9600;
  Parity parity = Parity::None;
  int dataBits = kAutomaticDataBits;
  StopBits stopBits = StopBits::One;
  FlowControl flowControl = {};

  [[nodiscard]] bool HasParity() const { return parity > Parity::None; }
  /// Automatic data bits are 7 with parity and 8 without.
  [[nodiscard]] int EffectiveDataBits() const { return dataBits > kAutomaticDataBits ? dataBits : HasParity() ? 7 : 8; }
};

/// The lines that the device at the far end drives.
struct ModemLines {
  bool carrierDetect = false;
  bool clearToSend = false;
  bool dataSetReady = false;

  bool operator==(const ModemLines&) const = default;
};

/// Gives the lines of a device by its path, or nothing to read the device itself.
using ModemLineSource = std::function<std::optional<ModemLines>(const QString& devicePath)>;
/// Stands in for the lines of devices that have none, as the pseudo-terminals of tests; empty ends it.
void ReplaceModemLines(ModemLineSource source);

/// A serial port in raw mode, held exclusively. A pseudo-terminal will do as well.
class SerialDevice : public Channel {
 public:
  /// Opens the device that the port table gives for this COM number. False when there is none or it is in use.
  [[nodiscard]] bool Open(int portNumber, const LineSettings& settings);

  /// Waits for pending output first. A baud rate that is not positive leaves the speed as it is.
  bool Configure(const LineSettings& settings);
  bool DiscardInput();
  bool SetBreak(bool on);
  /// Raises or lowers the data-terminal-ready line. A pseudo-terminal has none and refuses, which does no harm; false
  /// only for a closed port.
  bool SetDataTerminalReady(bool on);
  /// The lines as they stand now; nothing for a closed port or a device without them, as a pseudo-terminal.
  [[nodiscard]] std::optional<ModemLines> ReadModemLines() const;

 private:
  QString m_path;
};

}  // namespace platform
