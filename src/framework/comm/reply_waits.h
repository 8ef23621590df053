#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "framework/namespace.h"
#include "platform/system/clock.h"

// The waiting patterns that the provider and the plain serial port have in common.
namespace framework {

/// The most that one text read takes from a port.
inline constexpr qsizetype kTextReadSize = 4096;
/// A reply that grows beyond this without its terminator comes from the wrong device or at the wrong baud rate.
inline constexpr qsizetype kMaxReplySize = 64 * 1024;
/// How much longer than the read time-out a marked reply may take in all.
inline constexpr std::chrono::milliseconds kResponseAllowance{500};

/// When a port was last used.
class PortActivity {
 public:
  PortActivity();

  void NoteRead(bool deliveredData);
  void NoteWrite();
  void NoteDataReceived();

  [[nodiscard]] Clock::time_point LastReadAttempt() const { return m_lastReadAttempt; }
  /// The time of construction until something has been received.
  [[nodiscard]] Clock::time_point LastDataReceived() const { return m_lastDataReceived; }
  [[nodiscard]] Clock::time_point LastWrite() const { return m_lastWrite; }

 private:
  std::atomic<Clock::time_point> m_lastReadAttempt;
  std::atomic<Clock::time_point> m_lastDataReceived;
  std::atomic<Clock::time_point> m_lastWrite;
};

/// The next byte, or nothing when none has come.
using ByteSource = std::function<std::optional<std::uint8_t>()>;

/// Whether the port can still bring a byte: one whose line hung up (its cable pulled) cannot, however long it is
/// waited for. Without one, the port is taken to stay open.
using OpenCheck = std::function<bool()>;

/// Drops bytes until the wanted one comes; false when it did not in time, or the port closed first.
[[nodiscard]] bool SkipThroughByte(const ByteSource& next, char wanted, std::chrono::milliseconds timeout,
                                   const OpenCheck& isOpen = {});

/// The first byte to come, or 0. With a `stop` other than 0 the bytes up to that one are consumed as well, each
/// allowed the time-out anew, within ten seconds in all (or the time-out, when that is longer). The wait ends when
/// the port closes.
[[nodiscard]] int TakeFirstByte(const ByteSource& next, char stop, std::chrono::milliseconds timeout,
                                const OpenCheck& isOpen = {});

/// A reply that is known by one of two texts and ends at the first terminator character from that text on.
struct MarkedReply {
  QString terminators;
  QString marker;
  /// May be empty.
  QString otherMarker;

  [[nodiscard]] bool IsMarked(const QString& received) const;
  [[nodiscard]] bool IsComplete(const QString& received) const;
};

}  // namespace framework
