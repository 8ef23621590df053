#pragma once

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "cscore/namespace.h"

namespace cscore {

/// The one error code that the streams and the readers of records set.
inline constexpr std::int32_t kStreamError = 1;

/// What the input and output streams share: the first error, and the address of the transfer that caused it.
/// The address counts bytes from 1 and stops at the first failed transfer.
class tStream {
 public:
  virtual ~tStream() = default;

  std::int32_t GetErrorCode() const { return m_error; }
  bool Failed() const { return m_error != 0; }
  /// The first error stays; later ones are ignored.
  void SetError(std::int32_t code = kStreamError);
  std::uint32_t GetAddress() const { return m_address; }
  /// Empty while there is no error.
  QString GetErrorText() const;

 protected:
  void Advance(std::size_t count) { m_address += static_cast<std::uint32_t>(count); }

 private:
  std::int32_t m_error = 0;
  std::uint32_t m_address = 1;
};

/// Reads values as the output stream wrote them, in the machine's byte order. After an error every read gives zero
/// or the empty text, and transfers nothing.
class tInputStream : public tStream {
 public:
  std::uint8_t ReadByte();
  std::int32_t ReadInt32();
  std::uint32_t ReadUInt32();
  double ReadDouble();
  /// 8-bit text: a length, then the characters. A length above 65536 fails the stream; a zero character ends the text.
  QByteArray ReadString();
  /// 16-bit text: a count of characters, then two bytes each; as ReadString() otherwise.
  QString ReadWideString();
  /// Fills `bytes` whole, or fails the stream and leaves them zero.
  void ReadBytes(std::span<std::byte> bytes);

 private:
  /// Fills `bytes` whole, or answers false.
  [[nodiscard]] virtual bool Transfer(std::span<std::byte> bytes) = 0;
};

class tOutputStream : public tStream {
 public:
  void WriteByte(std::uint8_t value);
  void WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteDouble(double value);
  void WriteString(QByteArrayView text);
  void WriteWideString(QStringView text);
  void WriteBytes(std::span<const std::byte> bytes);

 private:
  [[nodiscard]] virtual bool Transfer(std::span<const std::byte> bytes) = 0;
};

/// Reads a block of memory that it borrows. Reading past its end fails the stream.
class tMemoryInputStream : public tInputStream {
 public:
  explicit tMemoryInputStream(QByteArrayView block) : m_block(block) {}
  /// The stream reads the block where it lies, so a temporary would be gone before the first read.
  explicit tMemoryInputStream(QByteArray&&) = delete;

  qsizetype GetPosition() const { return m_position; }

 private:
  bool Transfer(std::span<std::byte> bytes) override;

  QByteArrayView m_block;
  qsizetype m_position = 0;
};

/// Writes into a buffer that grows as needed.
class tDynamicMemoryOutputStream : public tOutputStream {
 public:
  qsizetype GetLength() const { return m_buffer.size(); }
  const QByteArray& GetBuffer() const { return m_buffer; }

 private:
  bool Transfer(std::span<const std::byte> bytes) override;

  QByteArray m_buffer;
};

}  // namespace cscore
