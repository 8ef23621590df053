/*
 * Walks a bit position through its own copy of a message. The typed reads go through ReadBits, the
 * one place that moves the position past a field and marks an overrun, so a caller can read a run
 * of fields and check Overrun once at the end.
 */
#include "rtk/decoders/bit_parser.h"

namespace rtk {
namespace {

constexpr int kMaxFieldBits = 64;

}  // namespace

void BitParser::SetData(std::span<const std::uint8_t> bytes) {
  m_data.assign(bytes.begin(), bytes.end());
  Rewind();
}

void BitParser::Free() {
  m_data.clear();
  Rewind();
}

void BitParser::Rewind() {
  m_position = 0;
  m_overrun = false;
}

bool BitParser::SetPosition(std::uint32_t bit) {
  // The position just past the last bit is refused, although a read may end there. An overrun
  // already marked stays marked.
  if (bit >= BitCount()) return false;
  m_position = bit;
  return true;
}

std::int64_t BitParser::ReadBits(int count, bool isSigned) {
  if (count <= 0 || count > kMaxFieldBits) return 0;
  // A field may end on the very last bit.
  if (m_position + static_cast<std::uint64_t>(count) > BitCount()) {
    m_overrun = true;
    return 0;
  }
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i, ++m_position) {
    const std::uint8_t byte = m_data[m_position / 8];
    value = (value << 1) | ((byte >> (7 - m_position % 8)) & 1U);
  }
  // Extends the sign: four bits 1110 read as 14, and filling in the ones above gives -2. A 64-bit
  // field is already complete, and shifting by 64 would be undefined.
  if (isSigned && count < kMaxFieldBits && (value >> (count - 1)) != 0) value |= ~std::uint64_t{0} << count;
  return static_cast<std::int64_t>(value);
}

std::uint64_t BitParser::ReadUnsigned(int count) {
  return static_cast<std::uint64_t>(ReadBits(count, false));
}

std::int64_t BitParser::ReadSigned(int count) {
  return ReadBits(count, true);
}

bool BitParser::ReadFlag() {
  return ReadBits(1, false) != 0;
}

double BitParser::ReadScaledSigned(int count, double scale) {
  return static_cast<double>(ReadSigned(count)) * scale;
}

double BitParser::ReadScaledUnsigned(int count, double scale) {
  return static_cast<double>(ReadUnsigned(count)) * scale;
}

QString BitParser::ReadText(int count) {
  QString text;
  // Past the end each character becomes U+0000, so the text still has the full count; only Overrun
  // tells that it was cut short.
  for (int i = 0; i < count; ++i) text += QChar(static_cast<char16_t>(ReadUnsigned(8)));
  return text;
}

}  // namespace rtk
