#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "rtk/receiver_error.h"

namespace framework {
class CComProvider;
}

namespace rtk {

/// Cuts the bytes of a "$ZUVI" receiver into text sentences, binary correction payloads ("$PVTXR,VST," with a
/// two-byte length) and relayed NTRIP source tables. Bytes before a "$", or a "$" that starts nothing the receiver
/// sends, are dropped; a sentence whose checksum fails loses its "$" and the scan goes on after it.
class MarkonFramer {
 public:
  static constexpr qsizetype kCapacity = 4096;
  static constexpr qsizetype kMaxPayload = 2048;
  /// A source table that stops arriving is given up after this long.
  static constexpr std::chrono::milliseconds kSourceTableLimit{16000};

  enum class Result {
    Sentence,
    /// The payload of a "$PVTXR,VST" frame; the sentence is "$PVTXR,VST".
    Payload,
    /// Nothing complete yet; call again at once when `again` was set.
    Incomplete,
    SourceTableGivenUp,
  };

  [[nodiscard]] qsizetype FreeSpace() const { return kCapacity - m_ring.size(); }
  [[nodiscard]] qsizetype Buffered() const { return m_ring.size(); }
  /// Takes what fits.
  void Append(QByteArrayView bytes);
  void Clear();
  [[nodiscard]] Result Extract(QString& sentence, QByteArray& payload, bool& again);

 private:
  Result CollectSourceTable(QString& sentence);
  Result ExtractPayload(QByteArray& payload, QString& sentence, bool& again);
  Result PassOverPayloadHead(bool& again);
  Result ExtractText(QString& sentence, bool& again);

  QByteArray m_ring;
  QString m_sourceTable;
  std::uint32_t m_sourceTableStart = 0;
};

/// The conversation with one "$ZUVI" receiver over its port. A reading thread frames what the receiver sends every
/// millisecond; acknowledgements, refusals and replies wake the one exchange that waits, and every other sentence
/// goes to the technology's handler. In terminal mode every sentence goes to the terminal lines instead.
///
/// The provider is borrowed and set only while the reading thread is stopped. Exchanges come from any thread and are
/// serialised by the command lock; the handlers run on the reading thread.
class MarkonLink {
 public:
  /// A data sentence: true when the handler took it, false to let it stand as a reply.
  using SentenceHandler = std::function<bool(const QString&)>;
  using PayloadHandler = std::function<void(const QByteArray&)>;

  static constexpr std::chrono::milliseconds kNextLineWait{500};
  /// Replies kept for a waiter; older ones are dropped beyond this.
  static constexpr std::size_t kMaxPendingReplies = 512;

  MarkonLink(SentenceHandler sentences, PayloadHandler payloads);
  ~MarkonLink();
  MarkonLink(const MarkonLink&) = delete;
  MarkonLink& operator=(const MarkonLink&) = delete;

  /// Stops the reading thread first.
  void SetProvider(framework::CComProvider* provider);
  [[nodiscard]] framework::CComProvider* GetProvider() const { return m_provider; }
  [[nodiscard]] bool IsPortOpen() const;

  /// Forgets the unframed bytes, the terminal lines and the answers not yet taken, and starts reading.
  rtkReceiverError Start();
  void Stop();
  [[nodiscard]] bool IsRunning() const { return m_reader.joinable(); }
  /// Reads what has come and dispatches every complete sentence; the reading thread does this every millisecond.
  void ReaderStep();

  /// "$PVTXS," + body: Ok on "$PVTXR,ACK", CommandRefused on "$PVTXR,NAK", NoFreshData when neither comes in time.
  rtkReceiverError SendSetCommand(const QString& body, std::chrono::milliseconds timeout);
  /// "$PVTXQ," + body: the first reply that contains `expected` (any reply when it is empty).
  rtkReceiverError SendQuery(const QString& body, const QString& expected, QString& reply,
                             std::chrono::milliseconds timeout);
  /// A query answered by several lines: the first is awaited for the time-out, each further one for 500 ms.
  rtkReceiverError SendListQuery(const QString& body, QStringList& lines, std::chrono::milliseconds timeout);
  /// A further reply after an exchange, under the command lock that the caller holds.
  rtkReceiverError WaitForReply(const QString& expected, QString& reply, std::chrono::milliseconds timeout);
  /// Held for a whole exchange; a caller holds it across several that belong together.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockCommands() { return std::unique_lock(m_commandLock); }

  // The terminal.
  void SetTerminalMode(bool on) { m_terminalMode = on; }
  [[nodiscard]] bool IsTerminalMode() const { return m_terminalMode; }
  void ClearTerminalLines();
  [[nodiscard]] std::optional<QString> TakeTerminalLine();
  /// Writes the text and a line end, unasked and unchecked.
  void WriteLine(const QString& text);
  /// Writes the bytes in one piece under the provider's lock; SendFailed when the write fails.
  rtkReceiverError WriteRaw(QByteArrayView bytes);

 private:
  void Run(const std::stop_token& stop);
  void Dispatch(const QString& sentence);
  void ResetReplyEvents();
  rtkReceiverError Write(const QString& text);
  rtkReceiverError WaitForAcknowledgement(std::chrono::milliseconds timeout);

  SentenceHandler m_sentences;
  PayloadHandler m_payloads;
  framework::CComProvider* m_provider = nullptr;
  std::jthread m_reader;
  std::recursive_mutex m_commandLock;
  std::mutex m_framerLock;
  MarkonFramer m_framer;

  std::mutex m_replyLock;
  std::condition_variable m_signalled;
  bool m_ack = false;
  bool m_nak = false;
  /// Replies not yet taken, oldest first: the lines of a list come faster than a waiter wakes.
  std::deque<QString> m_replies;
  QStringList m_terminalLines;
  std::atomic<bool> m_terminalMode = false;
};

}  // namespace rtk
