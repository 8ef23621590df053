#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

// Correction frames built by hand, for the decoders and format detection.
namespace rtk::test {

/// Packs fields most significant bit first, as a caster sends them.
class BitWriter {
 public:
  BitWriter& Put(std::int64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) m_bits.push_back(((static_cast<std::uint64_t>(value) >> i) & 1U) != 0);
    return *this;
  }
  BitWriter& Text(const char* text) {
    for (const char* c = text; *c; ++c) Put(*c, 8);
    return *this;
  }
  [[nodiscard]] std::vector<std::uint8_t> Bytes(std::size_t dropBits = 0) const {
    const std::size_t bits = m_bits.size() - dropBits;
    std::vector<std::uint8_t> bytes((bits + 7) / 8);
    for (std::size_t i = 0; i < bits; ++i) bytes[i / 8] |= static_cast<std::uint8_t>(m_bits[i] << (7 - i % 8));
    return bytes;
  }

 private:
  std::vector<bool> m_bits;
};

/// An RTCM 3 frame around a message, with its CRC-24Q.
QByteArray Rtcm3Frame(const QByteArray& message);
/// A maker packet with its length, checksum and ETX. Type 0x95 takes two length bytes.
QByteArray KpatPacket(std::uint8_t type, const QByteArray& data, std::uint8_t status = 0x20);

}  // namespace rtk::test
