#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/system/clock.h"

// How a driver talks to its instrument. Each function fails while the instrument has no port, and writes what passes to
// the communication log when that is on. Texts are 8-bit on the wire.
namespace instruments {

class CInstrument;

/// What a read brought. It is true when the awaited end came; the text holds whatever arrived, either way.
struct PortReply {
  explicit operator bool() const { return m_complete; }

  bool m_complete = false;
  QString m_text;
};

[[nodiscard]] bool WriteToPort(const CInstrument& instrument, const QString& text);
/// For a line that holds a password: the log gets `logged` in its place.
[[nodiscard]] bool WriteToPortMasked(const CInstrument& instrument, const QString& text, const QString& logged);
[[nodiscard]] bool WritePortChar(const CInstrument& instrument, char character);
[[nodiscard]] bool WritePortBuffer(const CInstrument& instrument, QByteArrayView bytes);

/// Sets how long a read waits for each byte. Over Bluetooth, a time below three seconds is taken five times.
void SetPortTimeout(const CInstrument& instrument, std::chrono::milliseconds timeout);
/// Throws away what has arrived, and says whether there was any. It leaves the port's time-out at 10 ms.
bool PurgePort(const CInstrument& instrument);

/// Reads until the text ends with the terminator, allowing each byte `timeout`.
[[nodiscard]] PortReply ReadFromPort(const CInstrument& instrument, const QString& terminator,
                                     std::chrono::milliseconds timeout);
/// The same with the port's own time-out, and not logged.
[[nodiscard]] PortReply ReadPortText(const CInstrument& instrument, const QString& terminator);
/// Reads until one of the markers is followed by any of the terminator characters. Complete once a marker has come.
[[nodiscard]] PortReply ReadMarkedReply(const CInstrument& instrument, const QString& terminators,
                                        const QString& marker, const QString& otherMarker = {});
/// How many bytes have arrived and wait to be read; 0 without a port.
[[nodiscard]] qsizetype PortBytesAvailable(const CInstrument& instrument);
/// Whether the port has closed under the instrument, as a pulled cable closes it. A line that hung up while nothing
/// read it is found so here and closed, so that opening the port again reaches the instrument plugged back in.
[[nodiscard]] bool PortClosedUnder(const CInstrument& instrument);
/// Pauses while the instrument works, but ends as soon as its port is found closed, its cable pulled: false then.
bool PauseWhilePortOpen(const CInstrument& instrument, std::chrono::milliseconds pause);
/// Whatever comes within the port's time-out.
[[nodiscard]] PortReply ReadPendingText(const CInstrument& instrument);

/// The start of a line read in pieces, in record mode, where the wait for the surveyor's key has no end: a pause does
/// not cut the start off, but one whose next byte is not in within the byte time-out is a line whose end never came,
/// to be dropped rather than put in front of the next measurement, whose values it would take.
class LineStartWatch {
 public:
  explicit LineStartWatch(std::chrono::milliseconds byteTimeout) : m_byteTimeout(byteTimeout) {}

  /// How long the next read may allow each byte: while a start is held, no longer than its byte time-out leaves, so
  /// that a line starting after that is not read onto it.
  [[nodiscard]] std::chrono::milliseconds PieceTimeout(std::chrono::milliseconds usual, bool holdingStart) const {
    if (!holdingStart) return usual;
    return std::clamp(m_byteTimeout - SinceByte(), std::chrono::milliseconds{1}, usual);
  }
  /// Notes what a read that allowed each byte `waited` brought. A piece that stopped short of its end was read until
  /// the port had been silent that long.
  void Note(const PortReply& piece, std::chrono::milliseconds waited) {
    if (piece.m_text.isEmpty()) return;
    m_sincePiece = {};
    m_silenceAtPiece = piece ? std::chrono::milliseconds{} : waited;
  }
  /// Whether no byte has come within the byte time-out.
  [[nodiscard]] bool EndNeverCame() const { return SinceByte() >= m_byteTimeout; }

 private:
  [[nodiscard]] platform::Clock::duration SinceByte() const { return m_sincePiece.Elapsed() + m_silenceAtPiece; }

  std::chrono::milliseconds m_byteTimeout;
  platform::Stopwatch m_sincePiece;
  std::chrono::milliseconds m_silenceAtPiece{};
};

[[nodiscard]] std::optional<char> ReadPortByte(const CInstrument& instrument);
[[nodiscard]] std::optional<QByteArray> ReadPortBuffer(const CInstrument& instrument, qsizetype capacity);
/// Drops bytes until the wanted one comes.
[[nodiscard]] bool ReadPortUntil(const CInstrument& instrument, char wanted, std::chrono::milliseconds timeout);
/// The first byte to come. Unless `stop` is 0, it goes on to drop bytes until `stop` has come.
std::optional<char> ReadPortBytes(const CInstrument& instrument, char stop, std::chrono::milliseconds timeout);

}  // namespace instruments
