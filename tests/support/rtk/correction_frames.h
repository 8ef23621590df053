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
  BitWriter& Text(const QByteArray& text) {
    for (const char c : text) Put(static_cast<std::uint8_t>(c), 8);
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

/// The ellipsoid axes of a datum message, in millimetres above 6,370,000 m and 6,350,000 m.
struct Axes {
  std::int64_t sourceMajor = 8137000;
  std::int64_t sourceMinor = 6752314;
  std::int64_t targetMajor = 8388000;
  std::int64_t targetMinor = 6911946;
};

/// The origin and extent of a datum message's area of validity, in units of 2 arc-seconds.
struct Area {
  std::int64_t latitude = -2000;
  std::int64_t latitudeExtension = 600;
  std::int64_t longitudeExtension = 700;
};

/// The names of a datum message's source and target datums, and the rotation point of a message 1022 in millimetres.
struct Names {
  QByteArray source = "SRC";
  QByteArray target = "LOCL";
};
struct RotationPoint {
  std::int64_t x = -3987654321LL;
  std::int64_t y = 123456789;
  std::int64_t z = 4987654321LL;
};

/// A message 1021 or 1022 of datum parameters, without its frame.
BitWriter Parameters(int number, int computation = 0, int transformationMessages = 1, Axes axes = {},
                     std::int64_t originLongitude = 1000, Area area = {}, const Names& names = {},
                     RotationPoint rotationPoint = {});

/// An RTCM 3 frame around a message, with its CRC-24Q.
QByteArray Rtcm3Frame(const QByteArray& message);
/// A maker packet with its length, checksum and ETX. Type 0x95 takes two length bytes.
QByteArray KpatPacket(std::uint8_t type, const QByteArray& data, std::uint8_t status = 0x20);

}  // namespace rtk::test
