#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/files/bytes.h"
#include "platform/system/clock.h"

namespace rtk {

/// One packet of the binary format that boards with the parent maker's core speak: start byte 0x02, status, type,
/// length, data, checksum and end byte 0x03, numbers big-endian. Type 149 carries file data with a 16-bit length.
/// The board also answers with the single bytes ACK and NAK, which are held as one-byte packets.
class CKpatPacket {
 public:
  static constexpr std::uint8_t kStart = 0x02;
  static constexpr std::uint8_t kEnd = 0x03;
  static constexpr std::uint8_t kAck = 0x06;
  static constexpr std::uint8_t kNak = 0x15;
  static constexpr std::uint8_t kEnquiry = 0x05;
  static constexpr std::uint8_t kFileDataType = 149;
  /// A packet's header and trailer, and those of the type with the 16-bit length.
  static constexpr int kFrameBytes = 6;
  static constexpr int kLongFrameBytes = 7;
  /// The most data that a request can carry: its length is one byte.
  static constexpr int kMaxDataLength = 255;

  CKpatPacket() = default;
  /// A request of that type, to which data is then appended.
  explicit CKpatPacket(std::uint8_t type);
  /// A whole packet as it came from the board, or a single ACK or NAK byte.
  [[nodiscard]] static CKpatPacket FromBytes(QByteArray bytes);

  [[nodiscard]] bool IsSingleByte() const { return m_bytes.size() == 1; }
  [[nodiscard]] std::uint8_t GetSingleByte() const { return IsSingleByte() ? Byte(0) : 0; }
  [[nodiscard]] std::uint8_t GetType() const { return Byte(2); }
  [[nodiscard]] std::uint8_t GetStatus() const { return Byte(1); }
  [[nodiscard]] int GetDataLength() const;
  /// The data bytes, after the header.
  [[nodiscard]] QByteArrayView Data() const;
  /// A reader of the data, big-endian.
  [[nodiscard]] platform::ByteReader DataReader() const { return platform::ByteReader(Data(), std::endian::big); }
  [[nodiscard]] std::uint8_t GetChecksum() const;
  /// The low byte of the sum of the status, type, length and data bytes now in the packet.
  [[nodiscard]] std::uint8_t ComputeChecksum() const;
  [[nodiscard]] bool IsChecksumValid() const { return ComputeChecksum() == GetChecksum(); }

  // Building a request. Numbers are big-endian; texts are the low byte of each character.
  void AppendByte(std::uint8_t value);
  void AppendU16(std::uint16_t value);
  void AppendU24(std::uint32_t value);
  void AppendU32(std::uint32_t value);
  void AppendF32(float value);
  void AppendF64(double value);
  void AppendBytes(QByteArrayView bytes);
  /// The first `width` characters, padded with `pad` bytes to the width.
  void AppendFixedText(const QString& text, int width, std::uint8_t pad = 0);
  /// The text and a terminating zero byte.
  void AppendText(const QString& text);
  /// Whether the data appended so far fit one request.
  [[nodiscard]] bool CanCarry() const { return m_finished || m_bytes.size() - HeaderSize() <= kMaxDataLength; }
  /// Writes the header, the checksum and the end byte; a finished packet is left as it is. Only for a request that
  /// can carry its data.
  void Finish();
  [[nodiscard]] bool IsFinished() const { return m_finished; }
  [[nodiscard]] const QByteArray& Bytes() const { return m_bytes; }

  /// The size of the whole packet that begins with these bytes, which hold at least the header.
  [[nodiscard]] static int FrameSize(QByteArrayView header);

 private:
  [[nodiscard]] std::uint8_t Byte(qsizetype index) const {
    return index < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[index]) : 0;
  }
  [[nodiscard]] int HeaderSize() const;

  QByteArray m_bytes;
  bool m_finished = false;
};

/// Takes packets out of the bytes read from the port. Bytes before a start byte are dropped; a packet whose checksum
/// is wrong, or whose remaining bytes do not come in time, loses only its start byte, and framing goes on from the
/// next start byte. Used by one thread at a time.
class KpatFramer {
 public:
  /// How long the rest of a started packet may take: long for file data, which comes in large blocks.
  static constexpr std::chrono::milliseconds kIncompleteLimit{1000};
  static constexpr std::chrono::milliseconds kIncompleteFileLimit{8500};
  /// The ring of unframed bytes; the oldest are overwritten when it is full.
  static constexpr qsizetype kCapacity = 4110;

  void Append(QByteArrayView bytes);
  void Clear();
  [[nodiscard]] qsizetype Buffered() const { return m_buffer.size(); }
  [[nodiscard]] qsizetype FreeSpace() const { return kCapacity - m_buffer.size(); }
  /// The oldest bytes, taken out unframed.
  [[nodiscard]] QByteArray Take(qsizetype count);

  /// The next packet or single ACK or NAK byte, if one is complete. `resynchronised` is set when a start byte was
  /// given up on.
  [[nodiscard]] std::optional<CKpatPacket> Extract(bool& resynchronised);

 private:
  QByteArray m_buffer;
  /// When the packet at the front began to wait for its remaining bytes.
  std::optional<platform::Clock::time_point> m_waitingSince;
};

}  // namespace rtk
