#include "rtk/technologies/markon/markon_link.h"

#include <algorithm>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "platform/system/clock.h"
#include "rtk/wire_text.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 1ms;
constexpr qsizetype kReadChunk = 512;
/// The shortest beginning that tells what a sentence is.
constexpr qsizetype kShortestStart = 8;
constexpr QByteArrayView kReplyStart = "$PVTXR";
constexpr QByteArrayView kPayloadStart = "$PVTXR,VST";
constexpr QByteArrayView kSourceTableStart = "$PVTXR,NTR,TBL";
constexpr QStringView kSourceTableEnd = u"ENDSOURCETABLE";
/// "$PVTXR,VST," and the two length bytes.
constexpr qsizetype kPayloadHeader = 13;
constexpr qsizetype kPayloadLengthAt = 11;
/// The RTCM 3 frame that a payload holds: its preamble, its head with a 10-bit length, and its CRC.
constexpr std::uint8_t kFramePreamble = 0xD3;
constexpr qsizetype kFrameHead = 3;
constexpr qsizetype kFrameCheck = 3;
constexpr std::uint8_t kFrameLengthHighBits = 0x03;
constexpr std::array<QByteArrayView, 3> kNmeaTalkers{"$GP", "$GL", "$GN"};
/// "*hh" at the end of a text sentence.
constexpr qsizetype kChecksumLength = 3;

/// Letters of an NMEA sentence's type after its talker, as "GGA".
constexpr qsizetype kNmeaTypeLetters = 3;

/// Whether the bytes begin with the head and the comma that ends it.
bool StartsWithHead(QByteArrayView bytes, QByteArrayView head, qsizetype letters) {
  if (!bytes.startsWith(head) || bytes.size() <= head.size() + letters) return false;
  const QByteArrayView type = bytes.sliced(head.size(), letters);
  return std::ranges::all_of(type, [](char c) { return c >= 'A' && c <= 'Z'; }) && bytes[head.size() + letters] == ',';
}

/// Whether the bytes begin a sentence the receiver sends: a reply or data sentence, or an NMEA one, each with the comma
/// after its head. A name as "BASE$GPS.DAT" begins none.
bool BeginsASentence(QByteArrayView bytes) {
  return StartsWithHead(bytes, kReplyStart, 0) || std::ranges::any_of(kNmeaTalkers, [&](QByteArrayView talker) {
           return StartsWithHead(bytes, talker, kNmeaTypeLetters);
         });
}

/// Where, before `end`, the ring holds the start of a sentence after its first byte; -1 when it holds none. A "$"
/// that begins no sentence, as in a file's or antenna's name, is part of the text around it.
qsizetype InnerSentenceStart(const QByteArray& ring, qsizetype end) {
  for (qsizetype at = ring.indexOf('$', 1); at >= 0 && at < end; at = ring.indexOf('$', at + 1)) {
    if (BeginsASentence(QByteArrayView(ring).sliced(at))) return at;
  }
  return -1;
}

}  // namespace

void MarkonFramer::Append(QByteArrayView bytes) {
  m_ring.append(bytes.first(std::min(bytes.size(), FreeSpace())));
}

void MarkonFramer::Clear() {
  m_ring.clear();
  m_sourceTable.clear();
  m_sourceTableStart = 0;
}

MarkonFramer::Result MarkonFramer::Extract(QString& sentence, QByteArray& payload, bool& again) {
  again = false;
  if (!m_sourceTable.isEmpty()) return CollectSourceTable(sentence);
  const qsizetype start = m_ring.indexOf('$');
  if (start < 0) {
    m_ring.clear();
    return Result::Incomplete;
  }
  m_ring.remove(0, start);
  if (m_ring.size() < kShortestStart) return Result::Incomplete;
  if (m_ring.startsWith(kReplyStart)) {
    if (m_ring.startsWith(kSourceTableStart)) return CollectSourceTable(sentence);
    if (m_ring.startsWith(kPayloadStart)) return ExtractPayload(payload, sentence, again);
  } else if (std::ranges::none_of(kNmeaTalkers, [&](QByteArrayView talker) { return m_ring.startsWith(talker); })) {
    m_ring.remove(0, 1);
    again = true;
    return Result::Incomplete;
  }
  return ExtractText(sentence, again);
}

MarkonFramer::Result MarkonFramer::CollectSourceTable(QString& sentence) {
  if (m_sourceTable.isEmpty()) m_sourceTableStart = framework::GetTickCountNoWrap();
  // The table is taken byte by byte, so its end shows first at the tail of the text. It ends on a line of its own:
  // a record may hold the word in one of its fields, and the records after it would be lost.
  qsizetype taken = 0;
  bool ended = false;
  while (taken < m_ring.size() && !ended) {
    m_sourceTable.append(QChar::fromLatin1(m_ring[taken++]));
    const qsizetype endAt = m_sourceTable.size() - kSourceTableEnd.size();
    ended = endAt > 0 && m_sourceTable[endAt - 1] == u'\n' && m_sourceTable.endsWith(kSourceTableEnd);
  }
  m_ring.remove(0, taken);
  if (ended) {
    sentence = std::exchange(m_sourceTable, {});
    m_sourceTableStart = 0;
    return Result::Sentence;
  }
  if (framework::GetTickCountNoWrap() - m_sourceTableStart <= kSourceTableLimit.count()) return Result::Incomplete;
  m_sourceTable.clear();
  m_sourceTableStart = 0;
  return Result::SourceTableGivenUp;
}

MarkonFramer::Result MarkonFramer::ExtractPayload(QByteArray& payload, QString& sentence, bool& again) {
  if (m_ring.size() < kPayloadHeader) return Result::Incomplete;
  const qsizetype length = (static_cast<std::uint8_t>(m_ring[kPayloadLengthAt]) << 8) |
                           static_cast<std::uint8_t>(m_ring[kPayloadLengthAt + 1]);
  if (length > kMaxPayload) return PassOverPayloadHead(again);
  // The payload is one RTCM 3 frame, whose own head gives its length: a relay whose length disagrees with it is no
  // payload, and waiting for its length would take the sentences behind it as its bytes.
  if (m_ring.size() < kPayloadHeader + kFrameHead) return Result::Incomplete;
  const auto frameByte = [this](qsizetype at) { return static_cast<std::uint8_t>(m_ring[kPayloadHeader + at]); };
  const qsizetype frameLength = (frameByte(1) & kFrameLengthHighBits) << 8 | frameByte(2);
  if (frameByte(0) != kFramePreamble || length != kFrameHead + frameLength + kFrameCheck) {
    return PassOverPayloadHead(again);
  }
  if (m_ring.size() < kPayloadHeader + length) return Result::Incomplete;
  payload = m_ring.mid(kPayloadHeader, length);
  m_ring.remove(0, kPayloadHeader + length);
  sentence = QString::fromLatin1(kPayloadStart);
  return Result::Payload;
}

MarkonFramer::Result MarkonFramer::PassOverPayloadHead(bool& again) {
  // The head is taken for noise and the scan goes on after its "$".
  m_ring.remove(0, 1);
  again = true;
  return Result::Incomplete;
}

MarkonFramer::Result MarkonFramer::ExtractText(QString& sentence, bool& again) {
  const qsizetype end = m_ring.indexOf("\r\n");
  if (end < 0) return Result::Incomplete;
  const qsizetype length = end + 2;
  QString text = QString::fromLatin1(m_ring.first(length));
  while (text.endsWith(u'\r') || text.endsWith(u'\n')) text.chop(1);
  if (text.size() >= kChecksumLength && text[text.size() - kChecksumLength] == u'*') {
    if (!VerifyNmeaChecksum(text)) {
      m_ring.remove(0, 1);
      again = true;
      return Result::Incomplete;
    }
    text.chop(kChecksumLength);
  } else if (const qsizetype next = InnerSentenceStart(m_ring, end); next >= 0) {
    // A sentence without a checksum that holds another's start was cut short there, and the next one ran on from it:
    // read as one, the next one's fields were taken for the rest of the cut one's. The reading goes on at that start.
    m_ring.remove(0, next);
    again = true;
    return Result::Incomplete;
  }
  m_ring.remove(0, length);
  sentence = std::move(text);
  return Result::Sentence;
}

MarkonLink::MarkonLink(SentenceHandler sentences, PayloadHandler payloads)
    : m_sentences(std::move(sentences)), m_payloads(std::move(payloads)) {}

MarkonLink::~MarkonLink() {
  Stop();
}

void MarkonLink::SetProvider(framework::CComProvider* provider) {
  Stop();
  m_provider = provider;
}

bool MarkonLink::IsPortOpen() const {
  return m_provider && m_provider->IsPortOpen();
}

rtkReceiverError MarkonLink::Start() {
  if (IsRunning()) return rtkReceiverError::Ok;
  {
    const std::lock_guard lock(m_framerLock);
    m_framer.Clear();
  }
  ClearTerminalLines();
  ResetReplyEvents();
  m_reader = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  return rtkReceiverError::Ok;
}

void MarkonLink::Stop() {
  if (!m_reader.joinable()) return;
  m_reader.request_stop();
  m_reader.join();
}

void MarkonLink::Run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    ReaderStep();
    platform::Clock::Sleep(kPollPeriod);
  }
}

void MarkonLink::ReaderStep() {
  if (!IsPortOpen()) return;
  const std::lock_guard lock(m_framerLock);
  if (m_framer.FreeSpace() == 0) m_framer.Clear();
  {
    const auto providerLock = m_provider->Lock();
    while (m_framer.FreeSpace() > 0 && m_provider->GetBytesAvailable() > 0) {
      QByteArray chunk(std::min(kReadChunk, m_framer.FreeSpace()), '\0');
      if (m_provider->ReadAvailable(chunk) != ComResult::Ok || chunk.isEmpty()) break;
      m_framer.Append(chunk);
    }
  }
  for (;;) {
    QString sentence;
    QByteArray payload;
    bool again = false;
    const MarkonFramer::Result result = m_framer.Extract(sentence, payload, again);
    if (result == MarkonFramer::Result::Payload) {
      if (!m_terminalMode) m_payloads(payload);
    } else if (result == MarkonFramer::Result::Sentence) {
      Dispatch(sentence);
    } else if (!again) {
      break;
    }
  }
}

void MarkonLink::Dispatch(const QString& sentence) {
  if (m_terminalMode) {
    const std::lock_guard lock(m_replyLock);
    m_terminalLines.append(sentence);
    return;
  }
  if (sentence.startsWith(u"$PVTXR,ACK") || sentence.startsWith(u"$PVTXR,NAK")) {
    const std::lock_guard lock(m_replyLock);
    (sentence[8] == u'C' ? m_ack : m_nak) = true;
    m_signalled.notify_all();
    return;
  }
  if (m_sentences(sentence)) return;
  const std::lock_guard lock(m_replyLock);
  if (m_replies.size() == kMaxPendingReplies) m_replies.pop_front();
  m_replies.push_back(sentence);
  m_signalled.notify_all();
}

void MarkonLink::ResetReplyEvents() {
  const std::lock_guard lock(m_replyLock);
  m_ack = m_nak = false;
  m_replies.clear();
}

rtkReceiverError MarkonLink::WriteRaw(QByteArrayView bytes) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const auto lock = m_provider->Lock();
  return m_provider->Write(bytes) == ComResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::SendFailed;
}

rtkReceiverError MarkonLink::Write(const QString& text) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const auto lock = m_provider->Lock();
  ResetReplyEvents();
  return m_provider->Write(text.toLatin1()) == ComResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::SendFailed;
}

rtkReceiverError MarkonLink::WaitForAcknowledgement(std::chrono::milliseconds timeout) {
  if (timeout <= 0ms) return rtkReceiverError::NoFreshData;
  std::unique_lock lock(m_replyLock);
  if (!m_signalled.wait_for(lock, platform::Clock::RealTime(timeout), [&] { return m_ack || m_nak; })) {
    return rtkReceiverError::NoFreshData;
  }
  const bool refused = !m_ack;
  m_ack = m_nak = false;
  return refused ? rtkReceiverError::CommandRefused : rtkReceiverError::Ok;
}

rtkReceiverError MarkonLink::WaitForReply(const QString& expected, QString& reply, std::chrono::milliseconds timeout) {
  if (timeout <= 0ms) return rtkReceiverError::NoFreshData;
  std::unique_lock lock(m_replyLock);
  const auto deadline = std::chrono::steady_clock::now() + platform::Clock::RealTime(timeout);
  for (;;) {
    if (!m_signalled.wait_until(lock, deadline, [&] { return m_nak || !m_replies.empty(); })) {
      return rtkReceiverError::NoFreshData;
    }
    if (m_nak) {
      m_nak = false;
      return rtkReceiverError::CommandRefused;
    }
    QString next = std::move(m_replies.front());
    m_replies.pop_front();
    if (expected.isEmpty() || next.contains(expected)) {
      reply = std::move(next);
      return rtkReceiverError::Ok;
    }
  }
}

rtkReceiverError MarkonLink::SendSetCommand(const QString& body, std::chrono::milliseconds timeout) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const std::lock_guard lock(m_commandLock);
  if (const rtkReceiverError error = Write("$PVTXS," + body + "\r\n"); error != rtkReceiverError::Ok) return error;
  return WaitForAcknowledgement(timeout);
}

rtkReceiverError MarkonLink::SendQuery(const QString& body, const QString& expected, QString& reply,
                                       std::chrono::milliseconds timeout) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const std::lock_guard lock(m_commandLock);
  if (const rtkReceiverError error = Write("$PVTXQ," + body + "\r\n"); error != rtkReceiverError::Ok) return error;
  return WaitForReply(expected, reply, timeout);
}

rtkReceiverError MarkonLink::SendListQuery(const QString& body, QStringList& lines, std::chrono::milliseconds timeout) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const std::lock_guard lock(m_commandLock);
  // Stale bytes left behind are skipped as unexpected lines while the reply is awaited.
  std::ignore = m_provider->Purge();
  if (const rtkReceiverError error = Write("$PVTXQ," + body + "\r\n"); error != rtkReceiverError::Ok) return error;
  lines.clear();
  rtkReceiverError result = rtkReceiverError::Ok;
  for (std::chrono::milliseconds wait = timeout; result == rtkReceiverError::Ok; wait = kNextLineWait) {
    QString line;
    result = WaitForReply({}, line, wait);
    if (result == rtkReceiverError::Ok) lines.append(line);
  }
  return result == rtkReceiverError::NoFreshData && !lines.isEmpty() ? rtkReceiverError::Ok : result;
}

void MarkonLink::ClearTerminalLines() {
  const std::lock_guard lock(m_replyLock);
  m_terminalLines.clear();
}

std::optional<QString> MarkonLink::TakeTerminalLine() {
  const std::lock_guard lock(m_replyLock);
  if (m_terminalLines.isEmpty()) return std::nullopt;
  return m_terminalLines.takeFirst();
}

void MarkonLink::WriteLine(const QString& text) {
  // The terminal shows the answer, or that none came.
  std::ignore = WriteRaw((text + "\r\n").toLatin1());
}

}  // namespace rtk
