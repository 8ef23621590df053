#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/namespace.h"

namespace instruments {

enum class FIKind : std::uint8_t { None = 0, Request = 1, Response = 2, Event = 3 };

/// One message of a robotic instrument's function interface: a 16-bit little-endian header (identifier in bits 0-10,
/// a sub-field in bits 11-13, the kind in bits 14-15) and the payload. A response's payload starts with its request
/// status. Reading past the end gives zeros and marks the message as overrun, so that a short reply counts as failed.
class FIMessage {
 public:
  static constexpr int kHeaderSize = 2;
  static constexpr int kStatusOffset = 2;
  static constexpr int kCapacityStep = 512;

  /// An empty message, without header.
  FIMessage() = default;
  /// A request for the given function.
  explicit FIMessage(std::uint16_t identifier);

  void SetKind(FIKind kind);
  void SetSubField(int value);
  void SetIdentifier(std::uint16_t identifier);

  void AppendU8(std::uint8_t value);
  void AppendU16(std::uint16_t value);
  void AppendU32(std::uint32_t value);
  void AppendBytes(QByteArrayView bytes);
  /// The bytes after the header.
  void SetPayload(QByteArrayView bytes);
  /// The whole message, header included.
  void SetBytes(QByteArrayView bytes);
  void SetBytes(const FIMessage& other) { SetBytes(other.GetData()); }
  /// Takes over the given bytes as the whole message.
  void Adopt(QByteArray bytes);
  /// Takes over the other message's bytes and leaves it empty.
  void TakeOver(FIMessage& other);
  /// Hands out the message's bytes and leaves it empty.
  [[nodiscard]] QByteArray Release();

  [[nodiscard]] FIKind GetKind() const;
  [[nodiscard]] int GetSubField() const;
  [[nodiscard]] std::uint16_t GetIdentifier() const;
  [[nodiscard]] int GetLength() const { return m_length; }
  [[nodiscard]] int GetCapacity() const { return static_cast<int>(m_bytes.size()); }
  [[nodiscard]] QByteArrayView GetData() const { return QByteArrayView(m_bytes).first(m_length); }
  [[nodiscard]] QByteArrayView GetPayload() const;
  [[nodiscard]] int GetPayloadLength() const { return m_length - kHeaderSize; }
  [[nodiscard]] int GetRemaining() const { return m_length - m_cursor; }
  [[nodiscard]] bool HasHeader() const { return m_length >= kHeaderSize; }

  void SetCursor(int position) { m_cursor = position; }
  [[nodiscard]] int GetCursor() const { return m_cursor; }
  /// The cursor to the first payload byte.
  void Rewind() { m_cursor = kHeaderSize; }
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  double ReadDouble();
  /// A 1-byte length, the characters and a terminator byte.
  QString ReadShortString();
  /// A 2-byte length, then the characters up to a 0 byte and the terminator.
  QString ReadLongString();
  /// Exactly `count` bytes, the text up to the first 0 byte among them.
  QString ReadFixedString(int count);
  /// True once a read went past the end of the message.
  [[nodiscard]] bool IsOverrun() const { return m_overrun; }

  /// The request status of a response, tracing an unusual one; the cursor stands on the first result byte after it.
  std::uint8_t ReadStatus(FIDriver driver);
  /// Whether this message answers `other`.
  [[nodiscard]] bool Matches(const FIMessage& other) const;

  /// Set by a driver that sends a request and waits for its response; not part of the wire format.
  void SetReplyExpected(bool expected) { m_replyExpected = expected; }
  [[nodiscard]] bool IsReplyExpected() const { return m_replyExpected; }

 private:
  void EnsureCapacity(int needed);
  void Append(QByteArrayView bytes);
  QByteArrayView Take(int count);
  std::uint64_t ReadLittleEndian(int width);
  [[nodiscard]] std::uint8_t Byte(int index) const { return static_cast<std::uint8_t>(m_bytes[index]); }

  QByteArray m_bytes;
  int m_length = 0;
  int m_cursor = kHeaderSize;
  bool m_overrun = false;
  bool m_replyExpected = false;
};

/// The lines that a driver traces for a request status, none for the usual ones.
[[nodiscard]] QStringList StatusTrace(FIDriver driver, int status);

enum class FIDirection { Sent, Received };

/// The hex dump of a message as it travels on the link with its addressee and sender.
[[nodiscard]] QString TrafficDump(FIDirection direction, int addressee, int sender, const FIMessage& message);
/// The function-name trace of the Marlin driver.
[[nodiscard]] QString FunctionTrace(FIDirection direction, int fi, const FIMessage& message);

}  // namespace instruments
