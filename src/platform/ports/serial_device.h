#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QString>

#include "platform/ports/channel.h"

namespace platform {

enum class Parity { Unknown = -1, None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : std::uint8_t { One = 0, OneAndAHalf = 1, Two = 2 };

struct FlowControl {
  /// Output waits for the device's data-set-ready line, and data-terminal-ready tells the device when input may come.
  /// Without it data-terminal-ready stays on and data-set-ready is not looked at.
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
/// Is told of every setting of a device's data-terminal-ready line, by the device's path.
using DataTerminalReadyWatch = std::function<void(const QString& devicePath, bool on)>;
/// Watches the line on devices that have none, as the pseudo-terminals of tests; empty ends it.
void WatchDataTerminalReady(DataTerminalReadyWatch watch);
/// Tells the open devices of this path that the lines of the stand-in changed: their waits for activity end.
void NotifyModemLinesChanged(const QString& devicePath);

/// A serial port in raw mode, held exclusively. A pseudo-terminal will do as well.
///
/// Under the DSR/DTR handshake, which the kernel does not keep, the port keeps it: a write waits for data-set-ready,
/// and a read that finds the input queue nearly full lowers data-terminal-ready until it has been read down. A device
/// whose lines cannot be read, as a pseudo-terminal, is written to as without the handshake.
class SerialDevice : public Channel {
 public:
  /// What ended a wait for activity on the port.
  struct PortActivity : Activity {
    bool linesChanged = false;  ///< One of the lines that the device drives.
  };

  /// The input queue of the line discipline, and the room and the fill at which the handshake stops and starts the
  /// device.
  static constexpr qsizetype kInputQueueSize = 4096;
  static constexpr qsizetype kStopInputRoom = 10;
  static constexpr qsizetype kStartInputFill = 128;

  SerialDevice() = default;
  ~SerialDevice();

  /// Opens the device that the port table gives for this COM number. False when there is none or it is in use.
  [[nodiscard]] bool Open(int portNumber, const LineSettings& settings);
  /// True when it was not open.
  bool Close();

  /// Waits for pending output first. A baud rate that is not positive leaves the speed as it is.
  bool Configure(const LineSettings& settings);
  bool DiscardInput();

  /// As the channel's, with the handshake's pacing of the device.
  [[nodiscard]] std::optional<qsizetype> Read(std::span<char> buffer, std::chrono::milliseconds timeout,
                                              std::optional<std::chrono::milliseconds> gap = {});
  /// As the channel's; under the handshake, what cannot go while data-set-ready stays off falls short.
  [[nodiscard]] std::optional<qsizetype> Write(QByteArrayView bytes);

  bool SetBreak(bool on);
  /// Raises or lowers the data-terminal-ready line. A pseudo-terminal has none and refuses, which does no harm; false
  /// only for a closed port.
  bool SetDataTerminalReady(bool on);
  /// The lines as they stand now; nothing for a closed port or a device without them, as a pseudo-terminal.
  [[nodiscard]] std::optional<ModemLines> ReadModemLines() const;

  /// As the channel's, and also ended when a line that the device drives changes. The kernel gives no descriptor for
  /// that: a thread of the port waits for the change (TIOCMIWAIT), or, where the driver has no such wait, looks at the
  /// lines every `kLineLookWithoutWait`.
  [[nodiscard]] std::optional<PortActivity> WaitForActivity(bool input, bool output);
  static constexpr std::chrono::milliseconds kLineLookWithoutWait{100};

 private:
  /// True when output may go: no handshake, data-set-ready on, or lines that cannot be read. A held write sleeps until
  /// a line changes, the port is closed or the handshake's time limit has passed.
  [[nodiscard]] bool AwaitDataSetReady();
  /// Lowers or raises data-terminal-ready by how full the input queue is.
  void PaceInput();
  /// Starts the port's line watch once a port is open whose lines can be read.
  void StartLineWatch();
  void StopLineWatch();
  void WatchLines(int descriptor);
  void NoteLinesChanged();
  void WakeHeldWrite();
  friend void NotifyModemLinesChanged(const QString& devicePath);

  QString m_path;
  /// Guards the start and the end of the line watch, which the writer and the stream's thread may both ask for.
  std::mutex m_lineWatchLock;
  std::thread m_lineWatch;
  std::atomic<bool> m_lineWatchStopping = false;
  std::atomic<bool> m_lineWatchEnded = true;
  std::atomic<bool> m_linesChanged = false;
  /// Counts the changes of the lines, for a write held by the handshake; it is told of each change and of Close.
  std::mutex m_lineChangeLock;
  std::condition_variable m_lineChange;
  std::uint64_t m_lineChanges = 0;
  std::atomic<bool> m_handshake = false;
  std::atomic<bool> m_inputStopped = false;
};

}  // namespace platform
