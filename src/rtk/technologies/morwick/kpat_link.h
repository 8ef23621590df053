#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "rtk/receiver_error.h"
#include "rtk/technologies/morwick/kpat_packet.h"

namespace framework {
class CComProvider;
}

namespace rtk {

/// The conversation with one board over the receiver's port: a reading thread frames what the board sends, hands the
/// board's own output to the technology and wakes the request that waits for an answer. One request waits at a time.
///
/// The provider is borrowed and set only while the reading thread is stopped. Requests come from any thread; the
/// output handler runs on the reading thread.
class KpatLink {
 public:
  static constexpr std::chrono::milliseconds kReplyTimeout{1500};
  static constexpr std::uint8_t kOutputType = 64;
  static constexpr std::uint8_t kPassThroughType = 133;
  static constexpr std::uint8_t kCompanionType = 153;
  static constexpr std::uint8_t kDirectoryType = 157;
  /// The first data byte of a companion packet that carries an RTCM 3 datum message.
  static constexpr std::uint8_t kDatumMessage = 7;
  /// The answers and the file blocks kept for their taker: a whole run of directory replies or a stretch of a file's
  /// blocks. Beyond it the oldest goes, so that what nobody takes cannot fill the memory.
  static constexpr std::size_t kMostKept = 256;

  /// Given every packet that is no answer to a request: output, pass-through data and datum messages.
  using OutputHandler = std::function<void(const CKpatPacket&)>;

  explicit KpatLink(OutputHandler handler);
  ~KpatLink();
  KpatLink(const KpatLink&) = delete;
  KpatLink& operator=(const KpatLink&) = delete;

  /// Stops the reading thread first.
  void SetProvider(framework::CComProvider* provider);
  [[nodiscard]] framework::CComProvider* GetProvider() const { return m_provider; }
  [[nodiscard]] bool IsPortOpen() const;

  /// Forgets the unframed bytes and the answers not yet taken, and starts reading. Failed without an open port.
  rtkReceiverError Start();
  void Stop();
  [[nodiscard]] bool IsRunning() const { return m_reader.joinable(); }
  /// Reads and frames what has come; the reading thread does this every millisecond.
  void Poll();

  /// Failed without an open port, SendFailed when the write fails.
  rtkReceiverError WriteRaw(QByteArrayView bytes);
  /// SendFailed, too, for a request with more data than it can carry.
  rtkReceiverError SendPacket(CKpatPacket& packet);
  /// CommandRefused on a NAK, NoFreshData when nothing comes in time.
  rtkReceiverError SendAndWaitForAck(CKpatPacket& packet, std::chrono::milliseconds timeout = kReplyTimeout);
  /// Replies of other types are passed over.
  rtkReceiverError SendAndWaitForReply(CKpatPacket& request, std::uint8_t replyType, CKpatPacket& reply,
                                       std::chrono::milliseconds timeout = kReplyTimeout);
  /// Forgets the answers not yet taken, for a packet that the board will send unasked.
  void ExpectUnasked() { ResetSignals(); }
  /// Waits for a packet of that type that the board sends unasked.
  rtkReceiverError WaitForUnasked(std::uint8_t type, CKpatPacket& reply, std::chrono::milliseconds timeout) {
    return WaitForReply(type, reply, timeout);
  }
  /// The enquiry byte, which a board that hears the line acknowledges.
  rtkReceiverError SendEnquiry();
  /// Forgets the file-data packets not yet taken.
  void ResetFileReply();
  /// The next file-data packet in the order they came, or none when nothing comes in time.
  [[nodiscard]] std::optional<CKpatPacket> WaitForFileReply(std::chrono::milliseconds timeout);

  // The bytes left unframed in terminal mode.
  [[nodiscard]] qsizetype Unframed() const;
  [[nodiscard]] QByteArray TakeUnframed(qsizetype count);
  void ClearUnframed();

  /// Held for a whole exchange, and by operations that take several.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockExchanges() { return std::unique_lock(m_exchangeLock); }

  /// When the last packet of any kind came, and the last output; 0 before the first.
  [[nodiscard]] std::uint32_t LastPacketTick() const { return m_lastPacketTick; }
  [[nodiscard]] std::uint32_t LastOutputTick() const { return m_lastOutputTick; }
  /// The status byte of the last packet.
  [[nodiscard]] std::uint8_t LastStatus() const { return m_lastStatus; }
  /// The board said it has a new base position; cleared by the caller.
  std::atomic<bool> m_newBasePosition = false;
  /// While set the bytes are left unframed, for a terminal.
  std::atomic<bool> m_terminalMode = false;

 private:
  enum class Signal { None, Ack, Nak, Reply };

  void Run(const std::stop_token& stop);
  void Dispatch(const CKpatPacket& packet);
  void Raise(Signal signal, std::optional<CKpatPacket> reply = std::nullopt);
  rtkReceiverError WaitForAck(std::chrono::milliseconds timeout);
  rtkReceiverError WaitForReply(std::uint8_t type, CKpatPacket& reply, std::chrono::milliseconds timeout);
  void ResetSignals();

  OutputHandler m_handler;
  framework::CComProvider* m_provider = nullptr;
  std::jthread m_reader;
  std::recursive_mutex m_exchangeLock;
  mutable std::mutex m_framerLock;
  KpatFramer m_framer;
  bool m_framed = false;

  std::mutex m_signalLock;
  std::condition_variable m_signalled;
  bool m_ack = false;
  bool m_nak = false;
  // The board sends the directory and a file in runs of packets, faster than their taker may take them: each waits its
  // turn, in the order it came.
  std::deque<CKpatPacket> m_replies;
  std::deque<CKpatPacket> m_fileReplies;

  std::atomic<std::uint32_t> m_lastPacketTick = 0;
  std::atomic<std::uint32_t> m_lastOutputTick = 0;
  std::atomic<std::uint8_t> m_lastStatus = 0;
};

}  // namespace rtk
