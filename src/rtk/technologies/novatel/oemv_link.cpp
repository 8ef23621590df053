/*
 * Turns the bytes of a serial port into checked messages and sends commands whose answers are
 * picked out of that same stream. A reader thread appends what the port holds to the framer,
 * extracts one frame after another and dispatches each to the handler and to a short queue.
 * Commands run on the caller's thread: they empty the queue, write, then wait on the queue for the
 * matching reply or log. Locks are taken in the order framer, provider, queue, and a separate
 * command lock lets one command run at a time. Waiting for answers needs the reader to be running.
 */
#include "rtk/technologies/novatel/oemv_link.h"

#include <algorithm>

#include <QtEndian>

#include "framework/comm/com_provider.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 1ms;
constexpr qsizetype kReadChunk = 1024;
constexpr qsizetype kSyncLength = 3;
constexpr qsizetype kCrcLength = 4;
/// The header's length byte follows the sync bytes.
constexpr qsizetype kHeaderLengthAt = 3;
// Offset of the 16-bit little-endian body length, which counts neither the header nor the CRC.
constexpr qsizetype kMessageLengthAt = 8;
constexpr std::uint16_t kSatvisId = 48;
constexpr std::uint16_t kTrackstatId = 83;
constexpr QByteArrayView kLineEnd = "\r\n";
/// Messages kept for an exchange between two writes; beyond this the oldest go.
constexpr std::size_t kMaxArrived = 64;
constexpr qsizetype kNmeaChecksumDigits = 2;

// XORs the characters between the leading "$" and the last "*" and compares the sum with exactly
// two hexadecimal digits. For "$AB*03" the sum is 0x41 ^ 0x42 = 0x03, so it holds; "$AB*3" is
// refused for its single digit. A line without "*" fails as well.
bool NmeaChecksumHolds(QByteArrayView line) {
  const qsizetype star = line.lastIndexOf('*');
  if (star < 1) return false;
  std::uint8_t sum = 0;
  for (const char character : line.sliced(1, star - 1)) sum ^= static_cast<std::uint8_t>(character);
  const QByteArrayView digits = line.sliced(star + 1).trimmed();
  bool ok = false;
  const unsigned stored = digits.toUInt(&ok, 16);
  return ok && digits.size() == kNmeaChecksumDigits && stored == sum;
}

/// The first field of a line, ended by a comma, the ";" of an ASCII header or the line end, without the leading
/// "$" or "#".
QString FirstField(QByteArrayView line) {
  if (line.startsWith('$') || line.startsWith('#')) line = line.sliced(1);
  // A "*" ends the field too, so a line without commas does not carry its checksum into the name.
  // "#BESTPOSA,COM1" gives "BESTPOSA"; with no end mark the whole rest is the name.
  const auto end = std::ranges::find_if(line, [](char c) { return c == ',' || c == ';' || c == '\r' || c == '*'; });
  return QString::fromLatin1(line.first(end - line.begin()));
}

/// Names a framed message and checks its CRC or checksum.
bool NameAndCheck(OemvFrame& frame) {
  // Binary messages get a header and the text kinds a name, which is what the waiting commands
  // select by. Companion text and abbreviated replies carry no check and pass as they are, which
  // is why Finish treats them with more suspicion.
  switch (frame.kind) {
    case OemvMessageKind::Binary:
      frame.header = DecodeBinaryHeader(frame.bytes);
      return CheckOemvBinaryMessage(frame.bytes) == rtkReceiverError::Ok;
    case OemvMessageKind::Nmea:
      frame.name = FirstField(frame.bytes);
      return NmeaChecksumHolds(frame.bytes);
    case OemvMessageKind::AsciiLog:
      frame.name = FirstField(frame.bytes);
      return CheckOemvAsciiCrc(frame.bytes);
    case OemvMessageKind::CompanionText:
      frame.name = FirstField(frame.bytes);
      return true;
    case OemvMessageKind::AbbreviatedReply:
      frame.name = u"<"_qs;
      return true;
    case OemvMessageKind::None:
      break;
  }
  return true;
}

}  // namespace

OemvFramer::OemvFramer() {
  // The length is given explicitly, so that exactly the three sync bytes form the pattern.
  m_patterns.emplace_back(QByteArray(kOemvBinarySync, kSyncLength), OemvMessageKind::Binary);
  for (const char* talker : {"$GP", "$GL", "$GN"}) m_patterns.emplace_back(talker, OemvMessageKind::Nmea);
  m_patterns.emplace_back("#", OemvMessageKind::AsciiLog);
  m_patterns.emplace_back("<", OemvMessageKind::AbbreviatedReply);
}

// Keeps at most kCapacity bytes by discarding the oldest. That may cut off the start of the
// message being assembled, so the search begins anew on what is left.
void OemvFramer::Append(QByteArrayView bytes) {
  m_buffer.append(bytes);
  if (const qsizetype excess = m_buffer.size() - kCapacity; excess > 0) {
    Consume(0, excess);
    m_scanned = 0;
    ForgetMessage();
  }
}

void OemvFramer::Clear() {
  m_buffer.clear();
  m_suspect = 0;
  m_scanned = 0;
  ForgetMessage();
}

void OemvFramer::ResetPatterns() {
  for (CPatternMatch& pattern : m_patterns) pattern.Reset();
}

// Until enough of a binary header has arrived to read its id, the id is empty and the general
// binary time-out applies.
std::chrono::milliseconds OemvFramer::RestTimeout(OemvMessageKind kind, std::optional<std::uint16_t> id) {
  if (kind != OemvMessageKind::Binary) return kTextTimeout;
  if (id == kSatvisId) return kSatvisTimeout;
  if (id == kTrackstatId) return kTrackstatTimeout;
  return kBinaryTimeout;
}

OemvFramer::Result OemvFramer::Extract(OemvFrame& frame) {
  // Once a start is found, m_kind stays set between calls, so later calls go straight to Finish.
  // Until then the patterns keep their partial matches, and a sync split over two reads is still
  // recognised.
  while (m_kind == OemvMessageKind::None) {
    if (m_scanned >= m_buffer.size()) {
      // No message has begun; only the bytes that may begin one, with what comes next, are kept.
      const qsizetype kept =
          m_patterns.empty() ? 0 : std::ranges::max(m_patterns, {}, &CPatternMatch::Matched).Matched();
      // With 10 bytes scanned and the last two matching the beginning of a pattern, 8 are removed
      // and m_scanned becomes 2, in step with what the patterns have already been fed.
      Consume(0, m_buffer.size() - std::min(kept, m_buffer.size()));
      m_scanned = m_buffer.size();
      return Result::Incomplete;
    }
    const auto byte = static_cast<std::uint8_t>(m_buffer[m_scanned++]);
    // When one byte completes several patterns, the first in the list decides the kind.
    for (CPatternMatch& pattern : m_patterns) {
      if (!pattern.Feed(byte)) continue;
      m_kind = pattern.GetKind();
      pattern.Reset();
      // The message begins with its pattern; what lay before it is no message.
      Consume(0, m_scanned - pattern.Pattern().size());
      m_scanned = pattern.Pattern().size();
      // Time-outs run from the moment the start was found, not from the latest byte.
      m_started = platform::Clock::now();
      break;
    }
  }
  return Finish(frame);
}

// Works out the length of the message at the front of the buffer, waits until that much is there,
// then checks it and hands it over. On success the message is removed; on failure only its first
// byte is.
OemvFramer::Result OemvFramer::Finish(OemvFrame& frame) {
  std::optional<std::uint16_t> id;
  qsizetype length = -1;
  if (m_kind == OemvMessageKind::Binary) {
    if (m_buffer.size() >= COemvHeader::kLength) {
      const auto headerLength = static_cast<std::uint8_t>(m_buffer[kHeaderLengthAt]);
      const std::optional<COemvHeader> header = DecodeBinaryHeader(m_buffer);
      // The negative time-out has already passed, so a header that cannot be decoded is dropped at
      // once instead of being waited on.
      if (!header) return WaitOrDrop(std::chrono::milliseconds(-1));
      id = header->messageId;
      // A header of 28 bytes and a body of 72 make 28 + 72 + 4 = 104 bytes in all.
      length = headerLength + qFromLittleEndian<std::uint16_t>(m_buffer.constData() + kMessageLengthAt) + kCrcLength;
    }
  } else if (const qsizetype end = m_buffer.indexOf(kLineEnd, m_scanned - 1); end >= 0) {
    length = end + kLineEnd.size();
  }
  // A repaired message waits for its missing bytes as long as a text line would.
  const std::chrono::milliseconds timeout =
      m_repairsDone > 0 ? std::max(kTextTimeout, RestTimeout(m_kind, id)) : RestTimeout(m_kind, id);
  if (length < 0 || m_buffer.size() < length) return WaitOrDrop(timeout);

  if (m_kind == OemvMessageKind::Binary &&
      CheckOemvBinaryMessage(m_buffer.first(length)) == rtkReceiverError::BadChecksum) {
    // A failed CRC may mean that a text line was sent into the middle of the binary message, so
    // cutting such a line out is tried before the message is given up.
    switch (CutInterruptingLine(length, frame)) {
      case Cut::Line:
        // The line goes on its way now; the binary message waits for the bytes that it lacks.
        m_started = platform::Clock::now();
        // m_kind stays Binary, so the next call goes on with the same message, now without the
        // line.
        return Result::Message;
      case Cut::LineUnfinished:
        return WaitOrDrop(std::max(kTextTimeout, timeout));
      case Cut::None:
        break;
    }
  }

  OemvFrame taken;
  taken.kind = m_kind;
  taken.bytes = m_buffer.first(length);
  taken.received = platform::Clock::now();
  // A line with no check of its own that begins among the bytes of a message that failed its check may be binary
  // data whose byte looks like a line's start.
  const bool unchecked = m_kind == OemvMessageKind::CompanionText || m_kind == OemvMessageKind::AbbreviatedReply;
  if (unchecked && m_suspect > 0) return DropStart();
  // A binary length that damage made larger, or a start byte inside binary data taken for a line's, took in the
  // messages behind: they are looked for again behind the start rather than thrown away with it.
  if (!NameAndCheck(taken)) {
    // Marks how many bytes at the front of the buffer belonged to a failed message. After a
    // failure at 60 bytes, DropStart leaves 59 suspect, and an unchecked line that begins among
    // them is not believed.
    m_suspect = std::max(m_suspect, length);
    return DropStart();
  }
  frame = std::move(taken);
  Consume(0, length);
  m_scanned = 0;
  ForgetMessage();
  return Result::Message;
}

OemvFramer::Result OemvFramer::WaitOrDrop(std::chrono::milliseconds timeout) {
  if (platform::Clock::now() - m_started <= timeout) return Result::Incomplete;
  // The rest never came. What came of a binary message is binary data, in which no line is looked for.
  if (m_kind == OemvMessageKind::Binary) m_suspect = std::max(m_suspect, m_buffer.size());
  return DropStart();
}

void OemvFramer::Consume(qsizetype at, qsizetype count) {
  m_buffer.remove(at, count);
  // Only removed bytes that lie inside the suspect stretch shorten it. With 50 suspect bytes,
  // removing 20 at offset 40 takes 10 of them, leaving 40.
  if (at < m_suspect) m_suspect -= std::min(count, m_suspect - at);
}

// Removes a single byte, so that a genuine message lying inside the failed one can still be found.
// Dropped tells the caller to extract again, as the buffer may hold more.
OemvFramer::Result OemvFramer::DropStart() {
  // The search begins again behind the start of the message that failed.
  Consume(0, 1);
  m_scanned = 0;
  ForgetMessage();
  return Result::Dropped;
}

// Looks in the first length bytes for a line that matches one of the repair patterns and takes it
// out, joining the binary bytes on either side. If 20 bytes of a line sat within a 100-byte
// message, 80 of its own bytes remain and 20 more are needed. m_repairsDone lasts until the
// message is forgotten, so a pattern is used for at most one cut per message.
OemvFramer::Cut OemvFramer::CutInterruptingLine(qsizetype length, OemvFrame& line) {
  while (m_repairsDone < m_repairPatterns.size()) {
    CPatternMatch& pattern = m_repairPatterns[m_repairsDone];
    pattern.Reset();
    // Only a line that began behind a line feed is taken for one.
    std::optional<qsizetype> start;
    for (qsizetype at = 0; at < length && !start; ++at) {
      if (!pattern.Feed(static_cast<std::uint8_t>(m_buffer[at]))) continue;
      const qsizetype begin = at + 1 - pattern.Pattern().size();
      if (begin > 0 && m_buffer[begin - 1] == '\n') start = begin;
    }
    if (!start) {
      ++m_repairsDone;
      continue;
    }
    // The line may run past the binary length, so its end is sought in the whole buffer. If it has
    // not come yet, m_repairsDone is left alone and the same pattern is tried again on the next
    // call.
    const qsizetype end = m_buffer.indexOf(kLineEnd, *start);
    if (end < 0) return Cut::LineUnfinished;
    const qsizetype lineLength = end + kLineEnd.size() - *start;
    line = OemvFrame{};
    line.kind = pattern.GetKind();
    line.bytes = m_buffer.mid(*start, lineLength);
    line.received = platform::Clock::now();
    Consume(*start, lineLength);
    ++m_repairsDone;
    if (NameAndCheck(line)) return Cut::Line;
  }
  return Cut::None;
}

void OemvFramer::ForgetMessage() {
  m_kind = OemvMessageKind::None;
  m_repairsDone = 0;
  ResetPatterns();
}

OemvLink::OemvLink(MessageHandler handler, OemvFramer framer)
    : m_handler(std::move(handler)), m_framer(std::move(framer)) {}

// The reader uses the other members, so it is joined before any of them is destroyed.
OemvLink::~OemvLink() {
  Stop();
}

// The reader uses m_provider without a lock of its own for the pointer, so it is stopped before
// the change. Start has to be called again afterwards, and the provider must outlive the reader.
void OemvLink::SetProvider(framework::CComProvider* provider) {
  Stop();
  m_provider = provider;
}

bool OemvLink::IsPortOpen() const {
  return m_provider && m_provider->IsPortOpen();
}

// Bytes and frames of an earlier run are cleared before the thread starts, so none is joined to
// new data. The port need not be open yet: the reader idles until it is. m_textReplies is not
// reset here, since only differences of it are used.
rtkReceiverError OemvLink::Start() {
  if (IsRunning()) return rtkReceiverError::Ok;
  {
    const std::lock_guard lock(m_framerLock);
    m_framer.Clear();
  }
  {
    const std::lock_guard lock(m_waitLock);
    m_arrived.clear();
    m_lastReceived = {};
  }
  m_reader = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  return rtkReceiverError::Ok;
}

// Waits for the reader to finish its current step, handler calls included. It must therefore not
// be called from the handler, where the thread would be joining itself.
void OemvLink::Stop() {
  if (!m_reader.joinable()) return;
  m_reader.request_stop();
  m_reader.join();
}

void OemvLink::Run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    ReaderStep();
    platform::Clock::Sleep(kPollPeriod);
  }
}

void OemvLink::ReaderStep() {
  if (!IsPortOpen()) return;
  const std::lock_guard lock(m_framerLock);
  {
    // The provider is locked only while reading, so a handler does not hold up writers on other
    // threads.
    const auto providerLock = m_provider->Lock();
    while (m_provider->GetBytesAvailable() > 0) {
      QByteArray chunk(kReadChunk, '\0');
      if (m_provider->ReadAvailable(chunk) != ComResult::Ok || chunk.isEmpty()) break;
      m_framer.Append(chunk);
    }
  }
  // Runs until the framer needs more bytes. A dropped start does not end the loop, as whole
  // messages may follow it.
  for (;;) {
    OemvFrame frame;
    const OemvFramer::Result result = m_framer.Extract(frame);
    if (result == OemvFramer::Result::Incomplete) break;
    if (result == OemvFramer::Result::Message) Dispatch(frame);
  }
}

// Calls the handler on the reader thread, before the frame is queued and without m_waitLock. A
// handler that waited here for a command's answer would hold up the very thread that delivers it.
// Replies to commands are kept from the handler and only queued.
void OemvLink::Dispatch(const OemvFrame& frame) {
  const bool binaryReply = frame.header && (frame.header->messageType & COemvHeader::kReplyBit) != 0;
  if (frame.kind != OemvMessageKind::AbbreviatedReply && !binaryReply && m_handler) m_handler(frame);
  const std::lock_guard lock(m_waitLock);
  m_lastReceived = frame.received;
  if (frame.kind == OemvMessageKind::AbbreviatedReply) ++m_textReplies;
  if (m_arrived.size() == kMaxArrived) m_arrived.erase(m_arrived.begin());
  m_arrived.push_back(frame);
  m_signalled.notify_all();
}

platform::Clock::time_point OemvLink::LastReceived() const {
  const std::lock_guard lock(m_waitLock);
  return m_lastReceived;
}

void OemvLink::ClosePort() {
  if (m_provider) m_provider->Close();
}

// Empties the queue under the provider's lock just before writing, so what is found there later
// arrived after this point. It would also discard answers another command is waiting for, hence
// m_commandLock in the senders.
rtkReceiverError OemvLink::Write(QByteArrayView bytes) {
  if (!IsPortOpen()) return rtkReceiverError::Failed;
  const auto lock = m_provider->Lock();
  {
    // What came before this write answers an earlier command.
    const std::lock_guard waitLock(m_waitLock);
    m_arrived.clear();
    m_lastSend = platform::Clock::now();
  }
  return m_provider->Write(bytes) == ComResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::SendFailed;
}

// Searches the queue first and sleeps only if nothing matches, so a frame that arrived before the
// call is found too. The wanted test is not consulted for an abbreviated reply, which has no
// header to look into.
rtkReceiverError OemvLink::Await(Awaited what, const std::function<bool(const OemvFrame&)>& wanted, OemvFrame& found,
                                 std::chrono::milliseconds timeout) {
  const auto matches = [&](const OemvFrame& frame) {
    const bool reply = frame.header && (frame.header->messageType & COemvHeader::kReplyBit) != 0;
    switch (what) {
      case Awaited::AsciiReply:
        return frame.kind == OemvMessageKind::AbbreviatedReply;
      case Awaited::BinaryReply:
        return reply && wanted(frame);
      case Awaited::AsciiLog:
        return (frame.kind == OemvMessageKind::AsciiLog || frame.kind == OemvMessageKind::CompanionText) &&
               wanted(frame);
      case Awaited::BinaryLog:
        return frame.kind == OemvMessageKind::Binary && !reply && wanted(frame);
    }
    return false;
  };
  std::unique_lock lock(m_waitLock);
  // Fixed once before the loop, so unrelated frames that wake the wait do not prolong it.
  const auto deadline = std::chrono::steady_clock::now() + platform::Clock::RealTime(timeout);
  for (;;) {
    const auto it = std::ranges::find_if(m_arrived, matches);
    if (it != m_arrived.end()) {
      found = *it;
      // Everything older than the match goes with it. A log that arrived ahead of its command's
      // reply is therefore lost to the wait for the log, while one behind the reply stays queued.
      m_arrived.erase(m_arrived.begin(), it + 1);
      return rtkReceiverError::Ok;
    }
    // The queue is looked at once more after a time-out, as a match may have come in just as the
    // deadline passed.
    if (m_signalled.wait_until(lock, deadline) == std::cv_status::timeout && std::ranges::none_of(m_arrived, matches)) {
      return rtkReceiverError::NoFreshData;
    }
  }
}

rtkReceiverError OemvLink::AwaitReply(Awaited what, std::uint16_t messageId, COemvResponse& reply,
                                      std::chrono::milliseconds timeout) {
  OemvFrame frame;
  const auto sameId = [messageId](const OemvFrame& candidate) {
    // An id of 0 accepts a reply to any command.
    return messageId == 0 || candidate.header->messageId == messageId;
  };
  const rtkReceiverError result = Await(what, sameId, frame, timeout);
  if (result != rtkReceiverError::Ok) return result;
  const auto tick = static_cast<std::uint32_t>(frame.received.time_since_epoch().count());
  reply = what == Awaited::AsciiReply ? DecodeAbbreviatedResponse(frame.bytes, tick)
                                      : DecodeBinaryResponse(frame.bytes, tick);
  return rtkReceiverError::Ok;
}

std::uint64_t OemvLink::TextRepliesSoFar() const {
  const std::lock_guard lock(m_waitLock);
  return m_textReplies;
}

// Abbreviated replies do not say which command they answer, so late ones must be in before the
// next command is sent. With 7 replies before and 2 attempts made, the wait lasts until the count
// is 9. Each reply that arrives starts the time-out afresh.
void OemvLink::AwaitOwedTextReplies(std::uint64_t repliesBefore, int attempts, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_waitLock);
  const auto answered = [&] { return m_textReplies - repliesBefore >= static_cast<std::uint64_t>(attempts); };
  while (!answered()) {
    const auto deadline = std::chrono::steady_clock::now() + platform::Clock::RealTime(timeout);
    const std::uint64_t seen = m_textReplies;
    // An attempt that the board never heard owes nothing: the wait ends when no answer comes within the time-out.
    if (!m_signalled.wait_until(lock, deadline, [&] { return m_textReplies != seen; })) return;
  }
}

// Makes up to retries + 1 attempts. A missing reply, or a verdict that allows a retry, leads to
// another attempt; a failed write ends the command at once. When the attempts run out, the last
// result is returned.
rtkReceiverError OemvLink::SendAsciiCommand(QByteArrayView line, int retries, std::chrono::milliseconds timeout) {
  const std::lock_guard lock(m_commandLock);
  const std::uint64_t repliesBefore = TextRepliesSoFar();
  rtkReceiverError result = rtkReceiverError::NoFreshData;
  for (int attempt = 0; attempt <= retries; ++attempt) {
    if (attempt > 0) platform::Clock::Sleep(m_retryPause);
    if (const rtkReceiverError error = Write(line); error != rtkReceiverError::Ok) return error;
    COemvResponse reply;
    result = AwaitReply(Awaited::AsciiReply, 0, reply, timeout);
    if (result != rtkReceiverError::Ok) continue;
    AwaitOwedTextReplies(repliesBefore, attempt + 1, timeout);
    const OemvReplyVerdict verdict = JudgeOemvReply(reply.m_text);
    result = verdict.result;
    if (!verdict.retry) return result;
  }
  return result;
}

// Succeeds only when both the reply and the log named logName have arrived. A refusal or a missing
// log leads to a repeat of the whole request, and log is left untouched unless the result is Ok.
rtkReceiverError OemvLink::SendAsciiLogRequest(QByteArrayView line, const QString& logName, OemvFrame& log, int retries,
                                               std::chrono::milliseconds timeout) {
  const std::lock_guard lock(m_commandLock);
  const std::uint64_t repliesBefore = TextRepliesSoFar();
  rtkReceiverError result = rtkReceiverError::NoFreshData;
  for (int attempt = 0; attempt <= retries; ++attempt) {
    if (attempt > 0) platform::Clock::Sleep(m_retryPause);
    platform::Clock::Sleep(kPollPeriod);
    if (const rtkReceiverError error = Write(line); error != rtkReceiverError::Ok) return error;
    COemvResponse reply;
    result = AwaitReply(Awaited::AsciiReply, 0, reply, timeout);
    if (result != rtkReceiverError::Ok) continue;
    AwaitOwedTextReplies(repliesBefore, attempt + 1, timeout);
    if (reply.m_status != COemvResponse::kOk) {
      result = rtkReceiverError::CommandRefused;
      continue;
    }
    OemvFrame found;
    result = Await(
        Awaited::AsciiLog, [&](const OemvFrame& frame) { return frame.name == logName; }, found, timeout);
    if (result == rtkReceiverError::Ok) {
      log = std::move(found);
      return result;
    }
  }
  return result;
}

rtkReceiverError OemvLink::SendBinaryCommand(QByteArrayView message, int retries, std::chrono::milliseconds timeout) {
  OemvFrame unused;
  // A log id of 0 means that the reply alone completes the command.
  return SendBinaryCommandForLog(message, 0, unused, retries, timeout);
}

rtkReceiverError OemvLink::SendBinaryCommandForLog(QByteArrayView message, std::uint16_t logId, OemvFrame& log,
                                                   int retries, std::chrono::milliseconds timeout) {
  const std::lock_guard lock(m_commandLock);
  // The id is read from the message before any escaping, and the reply is recognised by carrying
  // the same id.
  const auto command = DecodeBinaryHeader(message);
  if (!command) return rtkReceiverError::Failed;
  const QByteArray written =
      m_doubledByte ? EscapeBinaryMessage(message, *m_doubledByte, *m_doubledByte) : message.toByteArray();
  rtkReceiverError result = rtkReceiverError::NoFreshData;
  for (int attempt = 0; attempt <= retries; ++attempt) {
    platform::Clock::Sleep(kPollPeriod);
    if (const rtkReceiverError error = Write(written); error != rtkReceiverError::Ok) return error;
    COemvResponse reply;
    result = AwaitReply(Awaited::BinaryReply, command->messageId, reply, timeout);
    if (result != rtkReceiverError::Ok) continue;
    // Unlike in SendAsciiLogRequest, a refusal is final and is not retried; only a missing reply
    // or log is.
    if (reply.m_status != COemvResponse::kOk) return rtkReceiverError::CommandRefused;
    if (logId == 0) return rtkReceiverError::Ok;
    OemvFrame found;
    result = Await(
        Awaited::BinaryLog, [logId](const OemvFrame& frame) { return frame.header->messageId == logId; }, found,
        timeout);
    if (result == rtkReceiverError::Ok) {
      log = std::move(found);
      return result;
    }
  }
  return result;
}

}  // namespace rtk
