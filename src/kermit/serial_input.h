#pragma once

#include <array>
#include <cstdint>

#include <QByteArrayView>

#include "kermit/namespace.h"

namespace framework {
class CSerialPort;
}

namespace kermit {

/// The buffer through which both protocol variants read the port: blocks of up to 4096 bytes, each read waiting 10 ms
/// at most, handed out a byte at a time. Only the worker thread of a run uses it.
class SerialInput {
 public:
  explicit SerialInput(framework::CSerialPort& port) : m_port(port) {}

  /// Fills the buffer when it is empty.
  [[nodiscard]] bool DataWaiting();
  /// Call only after DataWaiting answered true.
  [[nodiscard]] std::uint8_t ReadByte();
  /// Drops what the port and the buffer hold.
  void Purge();
  /// Waits 10 ms for the rest of a burst, then drops it.
  void Drain();
  [[nodiscard]] bool Write(QByteArrayView bytes);

 private:
  static constexpr qsizetype kBlockSize = 4096;

  framework::CSerialPort& m_port;
  std::array<char, kBlockSize> m_buffer{};
  qsizetype m_count = 0;
  qsizetype m_position = 0;
};

}  // namespace kermit
