/*
 * Builds the board's packets and cuts received ones out of a byte stream. A frame holds a start
 * byte, a byte sent as zero, the type, the length, the data, a checksum and an end byte; file data
 * has a two-byte length, high byte first. The Append methods fill an outgoing packet and Finish
 * seals it, while KpatFramer gathers input and Extract returns finished packets. The framer has no
 * lock, so its caller must serialise access.
 */
#include "rtk/technologies/morwick/kpat_packet.h"

#include <algorithm>
#include <bit>

#include <QtGlobal>

#include "platform/system/clock.h"

namespace rtk {
namespace {

constexpr int kHeaderSize = 4;
constexpr int kLongHeaderSize = 5;
constexpr int kTypeOffset = 2;
constexpr int kLengthOffset = 3;

}  // namespace

// The start byte and the length stay zero until Finish, as the length is unknown while data is
// still being appended.
CKpatPacket::CKpatPacket(std::uint8_t type) : m_bytes(kHeaderSize, '\0') {
  m_bytes[kTypeOffset] = static_cast<char>(type);
}

CKpatPacket CKpatPacket::FromBytes(QByteArray bytes) {
  CKpatPacket packet;
  packet.m_bytes = std::move(bytes);
  // Received bytes already carry their length and checksum, so Data goes by the length field and
  // Finish leaves them alone.
  packet.m_finished = true;
  return packet;
}

int CKpatPacket::HeaderSize() const {
  return GetType() == kFileDataType ? kLongHeaderSize : kHeaderSize;
}

int CKpatPacket::GetDataLength() const {
  if (IsSingleByte()) return 0;
  if (GetType() == kFileDataType) return Byte(kLengthOffset) << 8 | Byte(kLengthOffset + 1);
  return Byte(kLengthOffset);
}

QByteArrayView CKpatPacket::Data() const {
  if (IsSingleByte() || m_bytes.size() < HeaderSize()) return {};
  // Before Finish the length field is not filled in, so all bytes after the header count;
  // afterwards the field keeps the checksum and end byte out. The view points into m_bytes and
  // must not outlive it or a change to it.
  const qsizetype length = m_finished ? GetDataLength() : m_bytes.size() - HeaderSize();
  return QByteArrayView(m_bytes).sliced(HeaderSize(), std::min(length, m_bytes.size() - HeaderSize()));
}

std::uint8_t CKpatPacket::GetChecksum() const {
  return Byte(HeaderSize() + GetDataLength());
}

std::uint8_t CKpatPacket::ComputeChecksum() const {
  const qsizetype end = std::min<qsizetype>(HeaderSize() + GetDataLength(), m_bytes.size());
  unsigned sum = 0;
  // The start byte is not summed. Type 64 with data 1 and 2 gives 0 + 64 + 2 + 1 + 2 = 69; a sum
  // of 300 would be kept as 44.
  for (qsizetype i = 1; i < end; ++i) sum += static_cast<std::uint8_t>(m_bytes[i]);
  return static_cast<std::uint8_t>(sum);
}

void CKpatPacket::AppendByte(std::uint8_t value) {
  m_bytes.append(static_cast<char>(value));
}

void CKpatPacket::AppendU16(std::uint16_t value) {
  // High byte first on any machine: 0x1234 becomes 12 34. The wider numbers are built on this.
  AppendByte(static_cast<std::uint8_t>(value >> 8));
  AppendByte(static_cast<std::uint8_t>(value));
}

void CKpatPacket::AppendU24(std::uint32_t value) {
  // The top eight bits are dropped: 0x12345678 becomes 34 56 78.
  AppendByte(static_cast<std::uint8_t>(value >> 16));
  AppendU16(static_cast<std::uint16_t>(value));
}

void CKpatPacket::AppendU32(std::uint32_t value) {
  AppendU16(static_cast<std::uint16_t>(value >> 16));
  AppendU16(static_cast<std::uint16_t>(value));
}

void CKpatPacket::AppendF32(float value) {
  AppendU32(std::bit_cast<std::uint32_t>(value));
}

void CKpatPacket::AppendF64(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  AppendU32(static_cast<std::uint32_t>(bits >> 32));
  AppendU32(static_cast<std::uint32_t>(bits));
}

void CKpatPacket::AppendBytes(QByteArrayView bytes) {
  m_bytes.append(bytes);
}

void CKpatPacket::AppendFixedText(const QString& text, int width, std::uint8_t pad) {
  // Exactly width bytes result: "AB" with width 4 and pad 0x20 gives 41 42 20 20, and longer text
  // is cut.
  const QString used = text.left(width);
  for (const QChar character : used) AppendByte(static_cast<std::uint8_t>(character.unicode()));
  for (qsizetype i = used.size(); i < width; ++i) AppendByte(pad);
}

void CKpatPacket::AppendText(const QString& text) {
  for (const QChar character : text) AppendByte(static_cast<std::uint8_t>(character.unicode()));
  AppendByte(0);
}

void CKpatPacket::Finish() {
  if (m_finished) return;
  Q_ASSERT(CanCarry());
  m_bytes[0] = static_cast<char>(kStart);
  m_bytes[1] = 0;
  // Must precede ComputeChecksum, which sums this byte and finds the end of the data from it. No
  // trailer is there yet, so 6 bytes mean a length of 2.
  m_bytes[kLengthOffset] = static_cast<char>(m_bytes.size() - kHeaderSize);
  AppendByte(ComputeChecksum());
  AppendByte(kEnd);
  m_finished = true;
}

int CKpatPacket::FrameSize(QByteArrayView header) {
  const auto byte = [&](qsizetype index) { return static_cast<std::uint8_t>(header[index]); };
  // Reads five header bytes, so Extract first waits for kFrameBytes. Length bytes 01 02 mean 258
  // data bytes.
  if (byte(kTypeOffset) == kFileDataType) return (byte(kLengthOffset) << 8 | byte(kLengthOffset + 1)) + kLongFrameBytes;
  return byte(kLengthOffset) + kFrameBytes;
}

void KpatFramer::Append(QByteArrayView bytes) {
  m_buffer.append(bytes);
  if (m_buffer.size() > kCapacity) m_buffer.remove(0, m_buffer.size() - kCapacity);
}

QByteArray KpatFramer::Take(qsizetype count) {
  QByteArray taken = m_buffer.left(count);
  m_buffer.remove(0, taken.size());
  return taken;
}

void KpatFramer::Clear() {
  m_buffer.clear();
  // An old waiting time would make the next incomplete packet expire too early.
  m_waitingSince.reset();
}

std::optional<CKpatPacket> KpatFramer::Extract(bool& resynchronised) {
  const auto start = std::ranges::find_if(m_buffer, [](char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte == CKpatPacket::kStart || byte == CKpatPacket::kAck || byte == CKpatPacket::kNak;
  });
  if (start == m_buffer.end()) {
    m_buffer.clear();
    return std::nullopt;
  }
  // Bytes before the first possible start are noise and go without setting resynchronised.
  m_buffer.remove(0, start - m_buffer.begin());
  if (static_cast<std::uint8_t>(m_buffer[0]) != CKpatPacket::kStart) {
    QByteArray single = m_buffer.left(1);
    m_buffer.remove(0, 1);
    return CKpatPacket::FromBytes(std::move(single));
  }
  if (m_buffer.size() < CKpatPacket::kFrameBytes) return std::nullopt;
  const int size = CKpatPacket::FrameSize(m_buffer);
  if (m_buffer.size() < size) {
    const auto now = platform::Clock::now();
    const bool file = static_cast<std::uint8_t>(m_buffer[2]) == CKpatPacket::kFileDataType;
    const auto limit = file ? kIncompleteFileLimit : kIncompleteLimit;
    if (!m_waitingSince) {
      m_waitingSince = now;
    } else if (now - *m_waitingSince > limit) {
      // The start byte may have been a stray data byte with a false length, so only it goes; a
      // real packet among the following bytes can still be found.
      m_buffer.remove(0, 1);
      m_waitingSince = now;
      resynchronised = true;
    }
    return std::nullopt;
  }
  m_waitingSince.reset();
  CKpatPacket packet = CKpatPacket::FromBytes(m_buffer.left(size));
  if (!packet.IsChecksumValid()) {
    // The length may be what was damaged, so removing the whole frame could take a good packet
    // with it.
    m_buffer.remove(0, 1);
    resynchronised = true;
    return std::nullopt;
  }
  m_buffer.remove(0, size);
  return packet;
}

}  // namespace rtk
