#pragma once

#include <cstdint>

#include <QByteArrayView>

// The framed answers of the radios that the receivers talk to through their own port.
namespace rtk {

/// The check byte of a radio's frame: 255 less the sum of the bytes it covers, modulo 256.
[[nodiscard]] std::uint8_t ModemPacketCheck(QByteArrayView covered);

/// A radio's framed answer as far as it has come: a start byte, the answer's bytes and the check byte of those.
/// Nothing says how long an answer is, so it is whole once its last byte checks the bytes between.
class CModemPacket {
 public:
  explicit CModemPacket(QByteArrayView received) : m_received(received) {}

  [[nodiscard]] bool IsComplete() const;

 private:
  /// The start, one byte of answer and the check.
  static constexpr qsizetype kShortest = 3;

  QByteArrayView m_received;
};

}  // namespace rtk
