/*
 * Carries requests and answers between callers and the board. The reader thread runs Poll, which
 * moves port bytes into the framer and gives each extracted packet to Dispatch; that calls the
 * output handler or records an answer under m_signalLock. A request holds m_exchangeLock, clears
 * old answers, writes, then sleeps on m_signalled until an answer or the timeout. File-data
 * packets have a queue of their own, which requests leave alone.
 */
#include "rtk/technologies/morwick/kpat_link.h"

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "platform/system/clock.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 1ms;
constexpr qsizetype kReadChunk = 262;
constexpr std::uint8_t kNewBaseStatus = 0x20;

// Call with m_signalLock held, since the waiters take from the same queues. With 256 packets kept,
// the next one pushes out the first.
void Keep(std::deque<CKpatPacket>& kept, CKpatPacket packet) {
  if (kept.size() == KpatLink::kMostKept) kept.pop_front();
  kept.push_back(std::move(packet));
}

}  // namespace

KpatLink::KpatLink(OutputHandler handler) : m_handler(std::move(handler)) {}

KpatLink::~KpatLink() {
  // Members declared after m_reader, such as the framer and the signal lock, are destroyed before
  // it, so the thread must end here and not in the jthread's own destructor.
  Stop();
}

void KpatLink::SetProvider(framework::CComProvider* provider) {
  // Poll uses m_provider without a lock, so the pointer may change only once the reader has ended.
  // Reading resumes only with another Start.
  Stop();
  m_provider = provider;
}

bool KpatLink::IsPortOpen() const {
  return m_provider && m_provider->IsPortOpen();
}

rtkReceiverError KpatLink::Start() {
  if (IsRunning()) return rtkReceiverError::Ok;
  // State from an earlier run is cleared before the thread exists, so nothing the new run reads
  // can be erased.
  ClearUnframed();
  m_framed = false;
  ResetSignals();
  ResetFileReply();
  m_lastPacketTick = 0;
  m_lastOutputTick = 0;
  m_lastStatus = 0;
  if (!m_provider) return rtkReceiverError::Failed;
  m_reader = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  return rtkReceiverError::Ok;
}

void KpatLink::Stop() {
  if (!m_reader.joinable()) return;
  m_reader.request_stop();
  // Waits for a Poll in progress, handler call included, so Stop must not be called from the
  // output handler or while holding a lock the handler needs.
  m_reader.join();
}

void KpatLink::Run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    Poll();
    platform::Clock::Sleep(kPollPeriod);
  }
}

qsizetype KpatLink::Unframed() const {
  const std::lock_guard lock(m_framerLock);
  return m_framer.Buffered();
}

QByteArray KpatLink::TakeUnframed(qsizetype count) {
  const std::lock_guard lock(m_framerLock);
  return m_framer.Take(count);
}

void KpatLink::ClearUnframed() {
  const std::lock_guard lock(m_framerLock);
  m_framer.Clear();
}

void KpatLink::Poll() {
  if (!IsPortOpen()) return;
  // Stays held through Dispatch, and the mutex is not recursive: the output handler must not call
  // Poll, Unframed, TakeUnframed or ClearUnframed.
  const std::lock_guard lock(m_framerLock);
  while (m_framer.FreeSpace() > 0 && m_provider->GetBytesAvailable() > 0) {
    // Asking for no more than the free space keeps Append from dropping older bytes: with 100
    // bytes free the chunk is 100, not 262.
    QByteArray chunk(std::min(kReadChunk, m_framer.FreeSpace()), '\0');
    if (m_provider->ReadAvailable(chunk) != ComResult::Ok || chunk.isEmpty()) break;
    m_framer.Append(chunk);
  }
  if (m_terminalMode) return;
  for (;;) {
    bool resynchronised = false;
    std::optional<CKpatPacket> packet = m_framer.Extract(resynchronised);
    // After a slip, data bytes of a broken packet can look like ACK or NAK and would answer a
    // request falsely.
    if (resynchronised) m_framed = false;
    if (!packet) {
      // The framer dropped a byte and a good packet may start right behind it, so try again;
      // without a drop it needs more bytes.
      if (resynchronised) continue;
      break;
    }
    Dispatch(*packet);
  }
}

void KpatLink::Dispatch(const CKpatPacket& packet) {
  m_lastPacketTick = framework::GetTickCountNoWrap();
  if (packet.IsSingleByte()) {
    // An answer byte counts only once a whole packet has shown that the framing is in step.
    if (!m_framed) return;
    Raise(packet.GetSingleByte() == CKpatPacket::kAck ? Signal::Ack : Signal::Nak);
    return;
  }
  m_lastStatus = packet.GetStatus();
  if ((packet.GetStatus() & kNewBaseStatus) != 0) m_newBasePosition = true;
  m_framed = true;
  switch (packet.GetType()) {
    case kOutputType:
      m_lastOutputTick = m_lastPacketTick.load();
      m_handler(packet);
      return;
    case kPassThroughType:
      m_handler(packet);
      return;
    case CKpatPacket::kFileDataType: {
      const std::lock_guard lock(m_signalLock);
      // File data bypasses Raise and m_replies, so the ResetSignals of another request cannot
      // discard blocks still waiting.
      Keep(m_fileReplies, packet);
      m_signalled.notify_all();
      return;
    }
    case kCompanionType:
      // An empty companion packet, or one with another first byte, is queued as a reply instead.
      if (!packet.Data().isEmpty() && static_cast<std::uint8_t>(packet.Data()[0]) == kDatumMessage) {
        m_handler(packet);
        return;
      }
      break;
    default:
      break;
  }
  Raise(Signal::Reply, packet);
}

void KpatLink::Raise(Signal signal, std::optional<CKpatPacket> reply) {
  const std::lock_guard lock(m_signalLock);
  if (signal == Signal::Ack) m_ack = true;
  if (signal == Signal::Nak) m_nak = true;
  if (signal == Signal::Reply && reply) Keep(m_replies, std::move(*reply));
  // Waiters for an ACK, a reply or a file block share this condition variable; waking just one
  // could pick a waiter whose condition still fails.
  m_signalled.notify_all();
}

void KpatLink::ResetSignals() {
  const std::lock_guard lock(m_signalLock);
  m_ack = m_nak = false;
  m_replies.clear();
}

void KpatLink::ResetFileReply() {
  const std::lock_guard lock(m_signalLock);
  m_fileReplies.clear();
}

rtkReceiverError KpatLink::WriteRaw(QByteArrayView bytes) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const auto lock = m_provider->Lock();
  return m_provider->Write(bytes) == ComResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::SendFailed;
}

rtkReceiverError KpatLink::SendPacket(CKpatPacket& packet) {
  // Its length would not fit its byte, and the board would take what follows for another packet.
  if (!packet.CanCarry()) return rtkReceiverError::SendFailed;
  packet.Finish();
  return WriteRaw(packet.Bytes());
}

rtkReceiverError KpatLink::WaitForAck(std::chrono::milliseconds timeout) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  std::unique_lock lock(m_signalLock);
  const bool answered = m_signalled.wait_for(lock, platform::Clock::RealTime(timeout), [&] { return m_ack || m_nak; });
  if (!answered) return rtkReceiverError::NoFreshData;
  // An ACK wins when both flags are set. Both are then cleared, so the next wait needs a new
  // answer.
  const bool refused = m_nak && !m_ack;
  m_ack = m_nak = false;
  return refused ? rtkReceiverError::CommandRefused : rtkReceiverError::Ok;
}

rtkReceiverError KpatLink::WaitForReply(std::uint8_t type, CKpatPacket& reply, std::chrono::milliseconds timeout) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  std::unique_lock lock(m_signalLock);
  // One deadline covers all passes: if a reply of another type comes after two thirds of the wait,
  // only the last third remains.
  const auto deadline = std::chrono::steady_clock::now() + platform::Clock::RealTime(timeout);
  for (;;) {
    const bool answered = m_signalled.wait_until(lock, deadline, [&] { return m_nak || !m_replies.empty(); });
    if (!answered) return rtkReceiverError::NoFreshData;
    if (m_nak) {
      m_nak = false;
      return rtkReceiverError::CommandRefused;
    }
    CKpatPacket got = std::move(m_replies.front());
    m_replies.pop_front();
    if (got.GetType() == type) {
      reply = std::move(got);
      return rtkReceiverError::Ok;
    }
  }
}

rtkReceiverError KpatLink::SendAndWaitForAck(CKpatPacket& packet, std::chrono::milliseconds timeout) {
  // The mutex is recursive, so a thread that already holds LockExchanges can still send.
  const std::lock_guard lock(m_exchangeLock);
  // Must precede the send: a late answer to an earlier request would end this wait, and clearing
  // after the send could erase a quick answer.
  ResetSignals();
  if (const rtkReceiverError error = SendPacket(packet); error != rtkReceiverError::Ok) return error;
  return WaitForAck(timeout);
}

rtkReceiverError KpatLink::SendAndWaitForReply(CKpatPacket& request, std::uint8_t replyType, CKpatPacket& reply,
                                               std::chrono::milliseconds timeout) {
  const std::lock_guard lock(m_exchangeLock);
  ResetSignals();
  if (const rtkReceiverError error = SendPacket(request); error != rtkReceiverError::Ok) return error;
  return WaitForReply(replyType, reply, timeout);
}

rtkReceiverError KpatLink::SendEnquiry() {
  const std::lock_guard lock(m_exchangeLock);
  ResetSignals();
  const char enquiry = static_cast<char>(CKpatPacket::kEnquiry);
  if (const rtkReceiverError error = WriteRaw(QByteArrayView(&enquiry, 1)); error != rtkReceiverError::Ok) {
    return error;
  }
  return WaitForAck(kReplyTimeout);
}

std::optional<CKpatPacket> KpatLink::WaitForFileReply(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_signalLock);
  // A NAK does not end this wait, and blocks queued before the call are returned at once.
  if (!m_signalled.wait_for(lock, platform::Clock::RealTime(timeout), [&] { return !m_fileReplies.empty(); })) {
    return std::nullopt;
  }
  std::optional<CKpatPacket> reply = std::move(m_fileReplies.front());
  m_fileReplies.pop_front();
  return reply;
}

}  // namespace rtk
