#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

namespace rtk {

/// Reads fields of any width up to 64 bits from a copy of some bytes, most significant bit first. A read that would
/// pass the end gives 0, leaves the position, and marks the parser as overrun, so that a short message is refused
/// rather than read with zeros.
class BitParser {
 public:
  virtual ~BitParser() = default;

  void SetData(std::span<const std::uint8_t> bytes);
  void Free();
  void Rewind();
  bool SetPosition(std::uint32_t bit);
  [[nodiscard]] std::uint32_t GetPosition() const { return m_position; }
  /// Whether a read has asked for bits beyond the end since the last rewind.
  [[nodiscard]] bool Overrun() const { return m_overrun; }

  /// Signed fields are two's complement.
  [[nodiscard]] std::int64_t ReadBits(int count, bool isSigned);
  [[nodiscard]] std::uint64_t ReadUnsigned(int count);
  [[nodiscard]] std::int64_t ReadSigned(int count);
  [[nodiscard]] bool ReadFlag();
  [[nodiscard]] double ReadScaledSigned(int count, double scale);
  [[nodiscard]] double ReadScaledUnsigned(int count, double scale);
  /// Count characters of 8 bits.
  [[nodiscard]] QString ReadText(int count);

 private:
  [[nodiscard]] std::uint64_t BitCount() const { return static_cast<std::uint64_t>(m_data.size()) * 8; }

  std::vector<std::uint8_t> m_data;
  std::uint32_t m_position = 0;
  bool m_overrun = false;
};

}  // namespace rtk
