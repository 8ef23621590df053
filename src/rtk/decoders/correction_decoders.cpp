/*
 * Picks complete RTCM 3, KPAT and RTCM 2 messages out of buffered bytes that may begin or end in
 * mid-message. In each decoder GetMessage leads to Attempt, which looks for a start, drops what
 * lies before it and leaves an incomplete message in the buffer for a later call. Attempt sets
 * retry when it has given up one candidate and the bytes behind it deserve another look. RTCM 2
 * messages are decoded and written anew, and their decoders share the last word written.
 */
#include "rtk/decoders/correction_decoders.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "rtk/datalink/rtcm2_codec.h"

namespace rtk {

namespace {

constexpr std::uint32_t kCrc24qPolynomial = 0x1864CFB;
constexpr std::uint32_t kCrc24Mask = 0xFFFFFF;
constexpr qsizetype kCrcLength = 3;
/// The least that is worth looking at.
constexpr qsizetype kRtcm3Shortest = 8;
constexpr std::uint8_t kRtcm3LengthHighBits = 0x03;

constexpr qsizetype kKpatShortest = 6;
constexpr qsizetype kKpatOverhead = 6;
constexpr auto kKpatPatience = std::chrono::milliseconds(500);
constexpr auto kKpatLongPatience = std::chrono::milliseconds(4250);

// The two header words alone take ten bytes, at five bytes a word.
constexpr qsizetype kRtcm2Shortest = 10;
constexpr std::uint8_t kSixOfEightMarker = 0x40;
/// A word of 30 bits and the two bits before it span at most this many bytes, so these are kept before the byte that
/// completed a header, to find it again once the rest of its message has come.
constexpr qsizetype kRtcm2HeaderLead = 6;

/// The parity bits of the last RTCM 2 word written by any decoder, which the next message continues.
std::atomic<Rtcm2Word> g_lastRtcm2Word{0};

// Entry i is the remainder left by the byte i after its eight shifts, so ComputeCrc24q can take a
// whole byte at a time. The polynomial includes bit 24, so the exclusive or also clears the bit
// that was shifted out.
constexpr std::array<std::uint32_t, 256> MakeCrc24qTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i << 16;
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      if (crc & 0x1000000) crc ^= kCrc24qPolynomial;
    }
    table[i] = crc & kCrc24Mask;
  }
  return table;
}

constexpr auto kCrc24qTable = MakeCrc24qTable();

}  // namespace

std::uint32_t ComputeCrc24q(QByteArrayView bytes) {
  std::uint32_t crc = 0;
  for (const char byte : bytes) {
    crc = ((crc << 8) & kCrc24Mask) ^ kCrc24qTable[((crc >> 16) ^ static_cast<std::uint8_t>(byte)) & 0xFF];
  }
  return crc;
}

// ----------------------------------------------------------------------------------------------------------------

CRtcm3Decoder::CRtcm3Decoder(qsizetype capacity) : CMessageDecoder(capacity) {}

bool CRtcm3Decoder::GetMessage(std::span<char> destination, qsizetype& length) {
  return ExtractWithRetries(destination, length);
}

bool CRtcm3Decoder::Attempt(std::span<char> destination, qsizetype& length, bool& retry) {
  const qsizetype start = Find(kPreamble);
  if (start < 0) {
    // Without a preamble none of these bytes can begin a frame, so none is worth keeping.
    m_buffer.Reset();
    return false;
  }
  Discard(start);
  if (GetCount() < kRtcm3Shortest) return false;
  // The length has ten bits, the upper two in the low end of byte 1: 0x01 and 0x2C give 256 + 44 =
  // 300 bytes, to which the overhead is added.
  const qsizetype total = (ByteAt(1) & kRtcm3LengthHighBits) * 256 + ByteAt(2) + kFrameOverhead;
  // A frame larger than the destination waits, until a full ring is emptied.
  if (GetCount() < total || static_cast<qsizetype>(destination.size()) < total) return false;
  Copy(destination, total);
  const QByteArrayView frame(destination.data(), total);
  // The checksum comes last, highest byte first, and covers everything before it, the preamble
  // included.
  const std::uint32_t sent = static_cast<std::uint32_t>(ByteAt(total - 3)) << 16 |
                             static_cast<std::uint32_t>(ByteAt(total - 2)) << 8 | ByteAt(total - 1);
  return AcceptCheckedFrame(ComputeCrc24q(frame.first(total - kCrcLength)) == sent, total, length, retry);
}

// ----------------------------------------------------------------------------------------------------------------

CKpatDecoder::CKpatDecoder(qsizetype capacity) : CMessageDecoder(capacity) {}

bool CKpatDecoder::GetMessage(std::span<char> destination, qsizetype& length) {
  return ExtractWithRetries(destination, length);
}

bool CKpatDecoder::ContainsMessage() {
  const std::lock_guard lock(m_lock);
  // As large as the buffer itself, so a packet that fits there also fits here, and never empty, so
  // that front() is valid. Single-byte ACK and NAK replies met on the way are taken out of the
  // buffer and lost to later calls.
  std::vector<char> scratch(static_cast<std::size_t>(std::max<qsizetype>(GetCapacity(), kKpatShortest)), 0);
  qsizetype length = 0;
  while (GetMessage(scratch, length)) {
    if (static_cast<std::uint8_t>(scratch.front()) == kStx) return true;
  }
  return false;
}

bool CKpatDecoder::Attempt(std::span<char> destination, qsizetype& length, bool& retry) {
  std::ranges::fill(destination, 0);
  if (destination.empty()) return false;
  qsizetype start = -1;
  // An ACK or NAK ahead of the first STX is a message of one byte. The search stops at the STX, so
  // the same values inside a packet are not taken for replies.
  for (qsizetype i = 0; i < GetCount() && start < 0; ++i) {
    const std::uint8_t byte = ByteAt(i);
    if (byte == kAck || byte == kNak) {
      Discard(i + 1);
      destination.front() = static_cast<char>(byte);
      length = 1;
      return true;
    }
    if (byte == kStx) start = i;
  }
  if (start < 0) {
    m_buffer.Reset();
    return false;
  }
  Discard(start);
  if (GetCount() < kKpatShortest) return false;
  const bool isLong = ByteAt(2) == kLongPacketType;
  // A length byte of 4 makes a short packet of 10 bytes. A long packet has a two-byte length and
  // so one byte more of overhead: 1 and 4 make 256 + 4 + 7 = 267.
  const qsizetype total = isLong ? 256 * ByteAt(3) + ByteAt(4) + kKpatOverhead + 1 : ByteAt(3) + kKpatOverhead;
  // A packet too large for the destination is treated as a false start: only its STX goes, and the
  // search resumes at the byte after it.
  if (static_cast<qsizetype>(destination.size()) < total) {
    Discard(1);
    retry = true;
    return false;
  }
  if (GetCount() < total) {
    const auto now = Clock::now();
    // The first incomplete try starts the clock, and later tries compare against it. Once the
    // patience runs out, the STX alone is dropped, so that a stray one with a large length behind
    // it cannot hold up the real packets that follow.
    if (!m_pending) {
      m_pending = true;
      m_pendingSince = now;
    } else if (now - m_pendingSince > (isLong ? kKpatLongPatience : kKpatPatience)) {
      m_pending = false;
      Discard(1);
      retry = true;
    }
    return false;
  }
  m_pending = false;
  Copy(destination, total);
  std::uint8_t sum = 0;
  // Adds up modulo 256 all bytes between the STX and the checksum. In a packet of 10 bytes these
  // are bytes 1 to 7, with the checksum in byte 8 and the ETX in byte 9.
  for (qsizetype i = 1; i <= total - 3; ++i) sum = static_cast<std::uint8_t>(sum + ByteAt(i));
  return AcceptCheckedFrame(ByteAt(total - 1) == kEtx && ByteAt(total - 2) == sum, total, length, retry);
}

// ----------------------------------------------------------------------------------------------------------------

CRtcm2Decoder::CRtcm2Decoder(qsizetype capacity) : CMessageDecoder(capacity) {}

bool CRtcm2Decoder::GetMessage(std::span<char> destination, qsizetype& length) {
  return ExtractWithRetries(destination, length);
}

bool CRtcm2Decoder::Attempt(std::span<char> destination, qsizetype& length, bool& retry) {
  const qsizetype count = GetCount();
  if (count < kRtcm2Shortest) return false;
  // Each try decodes from the start of the buffer with a fresh state, so nothing but the buffered
  // bytes has to survive between calls. With no station wanted and none seen before, the first
  // complete message is accepted whatever its station.
  Rtcm2DecoderState state;
  ResetDecoder(state, Rtcm2DecoderState::kNoStation);
  qsizetype headerAt = -1;
  for (qsizetype i = 0; i < count; ++i) {
    const std::uint8_t byte = ByteAt(i);
    if (headerAt < 0 && byte < kSixOfEightMarker) continue;
    const Rtcm2Event event = DecodeByte(true, byte, state);
    if (headerAt < 0) {
      // Marks the byte that completed the header, not the one that began it; the header reaches
      // back a few bytes from here.
      if (event == Rtcm2Event::FirstHeaderWord) headerAt = i;
      continue;
    }
    if (event == Rtcm2Event::SyncLost || event == Rtcm2Event::MessageFromOtherStation) {
      // Hunt again from just past the header that failed: a message cut short leaves the next one's header among
      // the bytes that were read as its data.
      Discard(headerAt + 1);
      retry = true;
      return false;
    }
    if (event != Rtcm2Event::Message) continue;
    // Taken out before the size check below, so a message too large for the destination is dropped
    // and not met again on the next try.
    Discard(i + 1);
    Rtcm2Message message;
    InitMessageRecord(message, state.stationId);
    message.messageType = state.messageType;
    message.frameFormat = state.frameFormat;
    message.modifiedZCount = state.modifiedZCount;
    message.sequenceNumber = state.sequenceNumber;
    message.health = state.health;
    message.frameLength = state.dataWordCount;
    message.dataWords = state.dataWords;
    // Parity and inversion depend on the word before, so the received bytes cannot simply be
    // passed on behind another message. The message is encoded again to continue from the last
    // word written.
    message.lastWord = g_lastRtcm2Word.load();
    const QByteArray bytes = EncodeMessage(message);
    if (bytes.isEmpty() || bytes.size() > static_cast<qsizetype>(destination.size())) {
      retry = true;
      return false;
    }
    // Stored only once the message is known to fit; a dropped one must not advance the chain,
    // since its words never reach the receiver.
    g_lastRtcm2Word.store(message.lastWord);
    std::ranges::copy(bytes, destination.begin());
    length = bytes.size();
    return true;
  }
  // The message is not complete yet: its bytes are kept for the next try, and only what came before is dropped.
  const qsizetype keepFrom = headerAt < 0 ? count - kRtcm2HeaderLead : headerAt - kRtcm2HeaderLead;
  Discard(std::max<qsizetype>(0, keepFrom));
  return false;
}

}  // namespace rtk
