/*
 * Collects stream bytes in a ring and cuts messages off its oldest end. The terminal decoder
 * builds lines in a buffer of its own and the CNvqDecoder passes raw pieces on, while CPvtxDecoder
 * goes through ExtractWithRetries, which repeats Attempt as long as it drops bytes and asks for
 * another try. Attempt looks at the head of the reply and hands over to the method for that kind;
 * a source table or file reply may take several calls, so its progress is kept in members. The
 * lock is recursive because locked methods call one another.
 */
#include "rtk/decoders/message_decoder.h"

#include <algorithm>
#include <vector>

#include "rtk/wire_text.h"

namespace rtk {

namespace {

/// What ContainsMessage offers at the least; a decoder that holds more offers its whole capacity.
constexpr qsizetype kScratchSize = 2055;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0x7E;

constexpr QByteArrayView kPvtxReply = "$PVTXR";
constexpr QByteArrayView kGnssTalker = "$G";
constexpr QByteArrayView kVectorReply = "$PVTXR,VST,";
constexpr QByteArrayView kFileReply = "$PVTXR,FIL,GET,";
constexpr QByteArrayView kSourceTableEnd = "ENDSOURCETABLE";
/// The shortest reply worth looking at.
constexpr qsizetype kShortestReply = 9;
/// The two length bytes after the vector reply's head.
constexpr qsizetype kVectorLengthBytes = 2;
/// The file reply's length, file data and sum byte that follow its head.
constexpr qsizetype kFileTail = 8;
constexpr auto kFileReplyPatience = std::chrono::milliseconds(1000);
constexpr auto kSourceTablePatience = std::chrono::milliseconds(60001);
/// A sentence's checksum: "*" and two digits.
constexpr qsizetype kChecksumLength = 3;

}  // namespace

// The ring would overwrite its oldest bytes when full, but AddBytes checks the free space first,
// so it never pushes out bytes that are still unread.
CMessageDecoder::CMessageDecoder(qsizetype capacity)
    : m_buffer(capacity, framework::CCircularBuffer::WhenFull::OverwriteOldest), m_capacity(capacity) {}

bool CMessageDecoder::AddBytes(QByteArrayView bytes) {
  const std::lock_guard lock(m_lock);
  if (bytes.isEmpty()) return true;
  if (GetFreeSpace() < bytes.size()) return false;
  return m_buffer.Write(bytes);
}

// The lock covers this decoder only, not the source. AddBytes takes it a second time, which the
// recursive mutex allows.
bool CMessageDecoder::AddBuffer(const framework::CCircularBuffer& source) {
  const std::lock_guard lock(m_lock);
  QByteArray bytes(source.GetCount(), Qt::Uninitialized);
  const auto copied = source.Peek(std::span(bytes.data(), static_cast<std::size_t>(bytes.size())));
  if (!copied) return false;
  bytes.truncate(*copied);
  return AddBytes(bytes);
}

bool CMessageDecoder::GetMessage(std::span<char> /*destination*/, qsizetype& /*length*/) {
  return false;
}

// The scratch space is never smaller than the ring, so no message held there is dropped for want
// of room: a capacity of 500 gets 2055 bytes, one of 4096 gets 4096.
bool CMessageDecoder::ContainsMessage() {
  const std::lock_guard lock(m_lock);
  std::vector<char> scratch(static_cast<std::size_t>(std::max(kScratchSize, m_capacity)), 0);
  qsizetype length = 0;
  return GetMessage(scratch, length);
}

void CMessageDecoder::Reset() {
  const std::lock_guard lock(m_lock);
  m_buffer.Reset();
}

qsizetype CMessageDecoder::GetCount() const {
  return m_buffer.GetCount();
}

qsizetype CMessageDecoder::GetFreeSpace() const {
  return m_capacity - m_buffer.GetCount();
}

bool CMessageDecoder::Attempt(std::span<char> /*destination*/, qsizetype& /*length*/, bool& /*retry*/) {
  return false;
}

// The loop ends because an attempt that asks for a retry has dropped at least one byte. An Attempt
// that set the flag without dropping anything would repeat for ever on the same bytes.
bool CMessageDecoder::ExtractWithRetries(std::span<char> destination, qsizetype& length) {
  const std::lock_guard lock(m_lock);
  bool retry = true;
  while (retry) {
    retry = false;
    if (Attempt(destination, length, retry)) return true;
  }
  // A full ring makes AddBytes refuse more, so an unfinished message in it could never be
  // completed. Reset is virtual, so a decoder's own state is cleared as well.
  if (GetCount() == m_capacity) Reset();
  return false;
}

bool CMessageDecoder::AcceptCheckedFrame(bool passed, qsizetype total, qsizetype& length, bool& retry) {
  if (!passed) {
    // The head may have been there by chance, with a true frame starting inside the supposed one;
    // of 20 bytes, 19 stay to be searched.
    Discard(1);
    retry = true;
    return false;
  }
  Discard(total);
  length = total;
  return true;
}

// A place past the end reads as 0, just like a true zero byte, so callers must compare with
// GetCount before they trust the value.
std::uint8_t CMessageDecoder::ByteAt(qsizetype index) const {
  return m_buffer.PeekAt(index).value_or(0);
}

qsizetype CMessageDecoder::Find(std::uint8_t value, qsizetype from) const {
  const qsizetype count = GetCount();
  for (qsizetype i = from; i < count; ++i) {
    if (ByteAt(i) == value) return i;
  }
  return -1;
}

bool CMessageDecoder::StartsWith(QByteArrayView text) const {
  if (GetCount() < text.size()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (ByteAt(i) != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// The count must not exceed the destination's size, which first() requires; callers compare the
// two beforehand.
void CMessageDecoder::Copy(std::span<char> destination, qsizetype count) const {
  (void)m_buffer.Peek(destination.first(static_cast<std::size_t>(count)));
}

void CMessageDecoder::Move(std::span<char> destination, qsizetype count) {
  Copy(destination, count);
  Discard(count);
}

// ----------------------------------------------------------------------------------------------------------------

CTerminalDecoder::CTerminalDecoder(qsizetype capacity) : CMessageDecoder(capacity) {}

// An unfinished line stays in m_line between calls, and bytes that are neither printable nor a
// line end are dropped. From "ab", CR, LF, "cd", LF the first call gives "ab"; the second skips
// the LF, as the line is still empty, and gives "cd".
bool CTerminalDecoder::GetMessage(std::span<char> destination, qsizetype& length) {
  const std::lock_guard lock(m_lock);
  length = 0;
  if (GetCount() == 0) return false;
  bool ended = false;
  while (!ended && GetCount() > 0) {
    const std::uint8_t byte = ByteAt(0);
    Discard(1);
    if (byte == kCarriageReturn) {
      ended = true;
    } else if (byte == kLineFeed) {
      ended = !m_line.isEmpty();
    } else if (byte >= kFirstPrintable && byte <= kLastPrintable) {
      m_line.append(static_cast<char>(byte));
      // A line without end cannot grow past what the ring holds.
      if (m_line.size() > GetCapacity()) {
        Reset();
        return false;
      }
    }
  }
  if (!ended) return false;
  // No terminating zero is written, so a line exactly as long as the destination fits. A longer
  // one is lost together with everything waiting behind it in the ring.
  if (m_line.size() > static_cast<qsizetype>(destination.size())) {
    Reset();
    return false;
  }
  std::ranges::copy(m_line, destination.begin());
  length = m_line.size();
  m_line.clear();
  return true;
}

void CTerminalDecoder::Reset() {
  const std::lock_guard lock(m_lock);
  CMessageDecoder::Reset();
  m_line.clear();
}

// ----------------------------------------------------------------------------------------------------------------

CNvqDecoder::CNvqDecoder(qsizetype capacity) : CMessageDecoder(capacity) {}

// No frames are looked for: 500 waiting bytes leave as 240, 240 and 20. The destination is zeroed
// even when nothing is waiting, and length is then left as it was.
bool CNvqDecoder::GetMessage(std::span<char> destination, qsizetype& length) {
  const std::lock_guard lock(m_lock);
  std::ranges::fill(destination, 0);
  const qsizetype count = std::min({GetCount(), kPieceSize, static_cast<qsizetype>(destination.size())});
  if (count == 0) return false;
  Move(destination, count);
  length = count;
  return true;
}

// ----------------------------------------------------------------------------------------------------------------

CPvtxDecoder::CPvtxDecoder(qsizetype capacity) : CMessageDecoder(capacity) {}

bool CPvtxDecoder::GetMessage(std::span<char> destination, qsizetype& length) {
  return ExtractWithRetries(destination, length);
}

void CPvtxDecoder::Reset() {
  const std::lock_guard lock(m_lock);
  CMessageDecoder::Reset();
  m_sourceTable.clear();
  m_collecting = false;
}

QString CPvtxDecoder::GetSourceTable() const {
  const std::lock_guard lock(m_lock);
  return QString::fromLatin1(m_sourceTable);
}

bool CPvtxDecoder::Attempt(std::span<char> destination, qsizetype& length, bool& retry) {
  // Once a table has begun, every byte belongs to it, even a '$'.
  if (m_collecting) return CollectSourceTable(destination, length);
  const qsizetype start = Find('$');
  if (start < 0) {
    m_buffer.Reset();
    return false;
  }
  Discard(start);
  // A shorter piece such as "$PV" would match neither head below and be dropped while its rest is
  // still on the way.
  if (GetCount() < kShortestReply) return false;
  if (StartsWith(kPvtxReply)) {
    if (StartsWith(kSourceTableReply)) {
      m_sourceTable.clear();
      return CollectSourceTable(destination, length);
    }
    if (StartsWith(kVectorReply)) return TakeVectorReply(destination, length, retry);
    if (StartsWith(kFileReply)) return TakeFileReply(destination, length, retry);
  } else if (!StartsWith(kGnssTalker)) {
    Discard(1);
    retry = true;
    return false;
  }
  // A longer head that has only partly arrived, such as "$PVTXR,VS", also ends up here and stays
  // in the ring, since it has no line end yet.
  return TakeSentence(destination, length, retry);
}

bool CPvtxDecoder::CollectSourceTable(std::span<char> destination, qsizetype& length) {
  m_collecting = true;
  // The clock starts with the first piece only, so later pieces do not prolong the wait. The
  // reply's head is still in the ring and becomes the start of the table.
  if (m_sourceTable.isEmpty()) m_collectionStart = Clock::now();
  for (;;) {
    if (GetCount() == 0) {
      // Patience is checked only when the ring has run dry; bytes already received are always
      // worked through first.
      if (Clock::now() - m_collectionStart < kSourceTablePatience) return false;
      m_sourceTable.clear();
      m_collecting = false;
      return false;
    }
    m_sourceTable.append(static_cast<char>(ByteAt(0)));
    Discard(1);
    // Only the end can have just completed the marker, so the table is never searched again from its start.
    if (m_sourceTable.size() > kSourceTableEnd.size() && m_sourceTable.endsWith(kSourceTableEnd)) break;
  }
  m_collecting = false;
  const qsizetype replyLength = kSourceTableReply.size();
  // The reply's 14 characters need 15 bytes, because a terminating zero is added that length does
  // not count.
  if (static_cast<qsizetype>(destination.size()) <= replyLength) return false;
  std::ranges::copy(kSourceTableReply, destination.begin());
  destination[static_cast<std::size_t>(replyLength)] = '\0';
  length = replyLength;
  return true;
}

// Callers have already made sure that all bytes of the reply are in the ring.
bool CPvtxDecoder::Deliver(std::span<char> destination, qsizetype& length, qsizetype total, bool& retry) {
  if (total > static_cast<qsizetype>(destination.size())) {
    // The length comes from the receiver: a reply that cannot fit is dropped rather than written past the end.
    Discard(total);
    retry = true;
    return false;
  }
  Move(destination, total);
  length = total;
  return true;
}

bool CPvtxDecoder::PassOverUnholdable(qsizetype total, bool& retry) {
  // A reply longer than the decoder holds can never come whole: the head is bytes of other data that happen to read
  // so, and waiting for the rest would hold up, and in the end throw away, everything behind it.
  if (total <= GetCapacity()) return false;
  Discard(1);
  retry = true;
  return true;
}

bool CPvtxDecoder::TakeVectorReply(std::span<char> destination, qsizetype& length, bool& retry) {
  const qsizetype head = kVectorReply.size();
  // The high byte comes first: 0x01 0x02 means 258 data bytes and a total of 11 + 2 + 258 = 271.
  // Length bytes that have not arrived read as 0, which still gives a total larger than what the
  // ring holds, so the reply waits.
  const qsizetype dataLength = 256 * ByteAt(head) + ByteAt(head + 1);
  const qsizetype total = head + kVectorLengthBytes + dataLength;
  if (PassOverUnholdable(total, retry)) return false;
  if (GetCount() < total) return false;
  return Deliver(destination, length, total, retry);
}

bool CPvtxDecoder::TakeFileReply(std::span<char> destination, qsizetype& length, bool& retry) {
  const auto now = Clock::now();
  // The time runs from the first sight of the head. When the reply is still not whole after it,
  // the '$' is dropped, so that a false or broken head does not hold up what follows.
  if (m_filePending && now - m_fileStart > kFileReplyPatience) {
    m_filePending = false;
    Discard(1);
    return false;
  }
  if (!m_filePending) {
    m_filePending = true;
    m_fileStart = now;
  }
  const qsizetype head = kFileReply.size();
  // Waits for the shortest possible reply, 15 + 8 = 23 bytes, which also ensures that both length
  // bytes are there.
  if (GetCount() < head + kFileTail) return false;
  const qsizetype total = head + 256 * ByteAt(head) + ByteAt(head + 1) + kFileTail;
  if (PassOverUnholdable(total, retry)) {
    // Cleared so that the next file reply starts a time of its own.
    m_filePending = false;
    return false;
  }
  if (GetCount() < total) return false;
  m_filePending = false;
  std::uint8_t sum = 0;
  // The sum, modulo 256, covers everything from the length bytes up to the byte before the last,
  // which holds the expected value. In a reply of 23 bytes, places 15 to 21 are added and compared
  // with place 22.
  for (qsizetype i = head; i <= total - 2; ++i) sum = static_cast<std::uint8_t>(sum + ByteAt(i));
  if (sum != ByteAt(total - 1)) {
    Discard(1);
    retry = true;
    return false;
  }
  return Deliver(destination, length, total, retry);
}

bool CPvtxDecoder::TakeSentence(std::span<char> destination, qsizetype& length, bool& retry) {
  qsizetype end = -1;
  for (qsizetype at = Find(kCarriageReturn); at >= 0; at = Find(kCarriageReturn, at + 1)) {
    // A carriage return alone does not end a sentence. If it is the newest byte, its line feed may
    // still come, so the sentence waits.
    if (at + 1 < GetCount() && ByteAt(at + 1) == kLineFeed) {
      end = at + 2;
      break;
    }
  }
  if (end < 0) return false;
  // The destination must hold the line end and checksum too, although the reported length leaves
  // them out.
  if (static_cast<qsizetype>(destination.size()) < end) {
    Discard(1);
    return false;
  }
  // Copied before the checks, so the destination may hold a rejected sentence when the result is
  // false.
  Copy(destination, end);
  QByteArray sentence(destination.data(), end);
  while (sentence.endsWith(kCarriageReturn) || sentence.endsWith(kLineFeed)) sentence.chop(1);
  if (sentence.size() >= kChecksumLength && sentence[sentence.size() - kChecksumLength] == '*') {
    if (!VerifyNmeaChecksum(QString::fromLatin1(sentence))) {
      Discard(1);
      retry = true;
      return false;
    }
    sentence.chop(kChecksumLength);
  } else if (const qsizetype next = Find('$', 1); next >= 0 && next < end) {
    // A sentence without a checksum that holds another's start was cut short there, and the next one ran on from it:
    // read as one, the next one's fields were taken for the rest of the cut one's. The reading goes on at that start.
    Discard(next);
    retry = true;
    return false;
  }
  // The ring loses the line as it was sent, while length counts only the text: of 13 bytes with a
  // checksum and line end, 8 are reported. The other 5 still stand in the destination behind them.
  Discard(end);
  length = sentence.size();
  return true;
}

}  // namespace rtk
