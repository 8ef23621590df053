#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/system/clock.h"
#include "rtk/receiver_error.h"
#include "rtk/technologies/novatel/oemv_protocol.h"

namespace framework {
class CComProvider;
}

namespace rtk {

/// One message as the board sent it, checked.
struct OemvFrame {
  OemvMessageKind kind = OemvMessageKind::None;
  QByteArray bytes;
  /// The log name of an ASCII log, the sentence name of NMEA ("GPGGA"), "<" for an abbreviated reply; empty for a
  /// binary message, whose id is in the header.
  QString name;
  std::optional<COemvHeader> header;
  platform::Clock::time_point received;
};

/// Cuts the bytes of an OEMV board into messages. A message begins with the first start pattern, in list order, that
/// the bytes complete; a binary message ends after its header's length and the CRC, every other message after CR LF.
/// A message whose rest does not come within its time-out, or whose CRC or checksum fails, is dropped, and the search
/// goes on behind its start.
class OemvFramer {
 public:
  static constexpr qsizetype kCapacity = 16384;
  /// Text lines get this long at least.
  static constexpr std::chrono::milliseconds kTextTimeout{500};
  /// Binary bodies get this long, and the long logs longer.
  static constexpr std::chrono::milliseconds kBinaryTimeout{100};
  static constexpr std::chrono::milliseconds kSatvisTimeout{2500};
  static constexpr std::chrono::milliseconds kTrackstatTimeout{4000};

  enum class Result { Message, Dropped, Incomplete };

  /// The patterns of the plain board: binary sync, NMEA talkers, "#" and "<".
  OemvFramer();
  /// A binary message whose CRC fails is searched for text lines that began, after a line feed, with one of the
  /// repair patterns: each such line is cut out and framed on its own, and the binary message waits for the bytes
  /// that it then lacks.
  explicit OemvFramer(std::vector<CPatternMatch> patterns, std::vector<CPatternMatch> repairPatterns = {})
      : m_patterns(std::move(patterns)), m_repairPatterns(std::move(repairPatterns)) {}

  /// Takes what fits; on a full buffer the oldest bytes go.
  void Append(QByteArrayView bytes);
  void Clear();
  /// The next message, a message dropped (its bytes are gone), or nothing complete yet.
  [[nodiscard]] Result Extract(OemvFrame& frame);
  /// The time the rest of a started message may take.
  [[nodiscard]] static std::chrono::milliseconds RestTimeout(OemvMessageKind kind, std::optional<std::uint16_t> id);

 private:
  enum class Cut { None, Line, LineUnfinished };

  Result Finish(OemvFrame& frame);
  /// Incomplete while the rest of the message may still come in time, else the message is dropped.
  Result WaitOrDrop(std::chrono::milliseconds timeout);
  /// Gives up the message begun at the buffer's start and searches again from its second byte.
  Result DropStart();
  /// Removes bytes of the buffer, and as many of them from the suspect bytes as were among them.
  void Consume(qsizetype at, qsizetype count);
  /// Cuts the first text line that the next unused repair pattern finds inside the binary message of that length.
  Cut CutInterruptingLine(qsizetype length, OemvFrame& line);
  void ForgetMessage();
  void ResetPatterns();

  std::vector<CPatternMatch> m_patterns;
  std::vector<CPatternMatch> m_repairPatterns;
  /// The repair patterns already used on the binary message under way.
  std::size_t m_repairsDone = 0;
  QByteArray m_buffer;
  /// Bytes of the buffer already fed to the patterns.
  qsizetype m_scanned = 0;
  /// The message under way: its kind, and when its start was seen.
  OemvMessageKind m_kind = OemvMessageKind::None;
  platform::Clock::time_point m_started;
  /// The bytes at the buffer's start that belonged to a message that failed: a line without a check of its own is
  /// not taken from among them.
  qsizetype m_suspect = 0;
};

/// The conversation with one OEMV board over its port. A reading thread frames what the board sends every
/// millisecond: replies to commands wake the exchange that waits for them, and every log, sentence and companion line
/// goes to the technology's handler and then to the exchange that may wait for it.
///
/// One exchange at a time: every command takes the recursive command lock for its whole run. A reply or log is taken
/// only when it arrived after the command's last write, so a late answer to an earlier command is never mistaken for
/// the answer to this one.
class OemvLink {
 public:
  using MessageHandler = std::function<void(const OemvFrame&)>;

  static constexpr int kAsciiRetries = 5;
  static constexpr std::chrono::milliseconds kAsciiReplyTimeout{1000};
  static constexpr std::chrono::milliseconds kAsciiRetryPause{500};
  static constexpr std::chrono::milliseconds kLogRequestTimeout{2000};

  explicit OemvLink(MessageHandler handler, OemvFramer framer = {});
  ~OemvLink();
  OemvLink(const OemvLink&) = delete;
  OemvLink& operator=(const OemvLink&) = delete;

  /// Stops the reading thread first.
  void SetProvider(framework::CComProvider* provider);
  [[nodiscard]] bool IsPortOpen() const;
  rtkReceiverError Start();
  void Stop();
  [[nodiscard]] bool IsRunning() const { return m_reader.joinable(); }
  void ReaderStep();

  /// Writes the bytes unchanged: Failed without an open port, SendFailed when the write fails.
  rtkReceiverError Write(QByteArrayView bytes);
  /// Every binary command goes out with this byte doubled, for a device on the line that would take the byte as
  /// the start of a command of its own. The message itself keeps its bytes, so each attempt writes the same.
  void DoubleInBinaryCommands(std::optional<std::uint8_t> byte) { m_doubledByte = byte; }
  /// The pause between two attempts of a text command.
  void SetRetryPause(std::chrono::milliseconds pause) { m_retryPause = pause; }
  /// Closes the port; the reader then waits for it to be opened again.
  void ClosePort();

  /// An ASCII command line, tried up to retries + 1 times, 500 ms apart. Refusals that no retry mends end at once.
  rtkReceiverError SendAsciiCommand(QByteArrayView line, int retries = kAsciiRetries,
                                    std::chrono::milliseconds timeout = kAsciiReplyTimeout);
  /// A one-shot log request: "<OK", then the ASCII log or companion line of that name, each awaited for the
  /// time-out.
  rtkReceiverError SendAsciiLogRequest(QByteArrayView line, const QString& logName, OemvFrame& log,
                                       int retries = kAsciiRetries,
                                       std::chrono::milliseconds timeout = kLogRequestTimeout);
  /// A built binary command: an OK reply with the same message id gives Ok, any other status CommandRefused at once.
  rtkReceiverError SendBinaryCommand(QByteArrayView message, int retries, std::chrono::milliseconds timeout);
  /// As SendBinaryCommand, and then the binary log of that id; a log that does not come sends the command again.
  rtkReceiverError SendBinaryCommandForLog(QByteArrayView message, std::uint16_t logId, OemvFrame& log, int retries,
                                           std::chrono::milliseconds timeout);

  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockCommands() { return std::unique_lock(m_commandLock); }
  /// When the board last sent anything; a default time point before the first message.
  [[nodiscard]] platform::Clock::time_point LastReceived() const;

 private:
  enum class Awaited { AsciiReply, BinaryReply, AsciiLog, BinaryLog };

  void Run(const std::stop_token& stop);
  void Dispatch(const OemvFrame& frame);
  /// The first message of that sort that came after the last write.
  rtkReceiverError Await(Awaited what, const std::function<bool(const OemvFrame&)>& wanted, OemvFrame& found,
                         std::chrono::milliseconds timeout);
  rtkReceiverError AwaitReply(Awaited what, std::uint16_t messageId, COemvResponse& reply,
                              std::chrono::milliseconds timeout);
  [[nodiscard]] std::uint64_t TextRepliesSoFar() const;
  /// A text reply names no command, so a board that answered an attempt late still owes the answers to the attempts
  /// after it: they are waited for, each up to the time-out, so that none is taken for the next command's answer.
  void AwaitOwedTextReplies(std::uint64_t repliesBefore, int attempts, std::chrono::milliseconds timeout);

  MessageHandler m_handler;
  framework::CComProvider* m_provider = nullptr;
  std::optional<std::uint8_t> m_doubledByte;
  std::chrono::milliseconds m_retryPause = kAsciiRetryPause;
  std::jthread m_reader;
  std::recursive_mutex m_commandLock;
  std::mutex m_framerLock;
  OemvFramer m_framer;

  mutable std::mutex m_waitLock;
  std::condition_variable m_signalled;
  platform::Clock::time_point m_lastSend;
  platform::Clock::time_point m_lastReceived;
  /// Every text reply the board has sent, whether an exchange took it or a later write passed over it.
  std::uint64_t m_textReplies = 0;
  /// What came since the last write, newest last: replies and logs that an exchange may wait for.
  std::vector<OemvFrame> m_arrived;
};

}  // namespace rtk
