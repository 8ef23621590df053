#pragma once

#include <cstdint>
#include <mutex>
#include <span>

#include <QByteArray>
#include <QString>

#include "framework/namespace.h"

namespace framework {

/// A growable, zero-filled byte buffer with one position, for building and taking apart device messages.
///
/// The length counts bytes written, so it also grows when earlier bytes are overwritten. Reads are bounded by the
/// capacity, not by the length: the last byte is never handed out, and a read that would reach it gives zero and
/// leaves the position. Every operation is locked.
class CSerializer {
 public:
  static constexpr qsizetype kDefaultCapacity = 1024;

  /// The buffer grows in steps of its first capacity. With `swap`, numbers are big-endian.
  explicit CSerializer(qsizetype capacity = kDefaultCapacity, bool swap = false);
  CSerializer(const CSerializer& other);
  CSerializer& operator=(const CSerializer& other);
  virtual ~CSerializer() = default;

  /// The whole buffer; valid until it next grows.
  [[nodiscard]] std::span<char> GetData();
  /// A copy of the first GetLength() bytes.
  [[nodiscard]] QByteArray GetBytes() const;
  [[nodiscard]] qsizetype GetLength() const;
  [[nodiscard]] qsizetype GetPosition() const;
  [[nodiscard]] qsizetype GetCapacity() const;
  [[nodiscard]] qsizetype GetRemaining() const;

  void Clear();
  void SetPosition(qsizetype offset);
  void SeekToEnd();
  void Advance(qsizetype count);
  /// Counts the next bytes as written and leaves them as they are.
  void Reserve(qsizetype count);
  void Unreserve(qsizetype count);
  void EnsureRoom(qsizetype count);

  void WriteFill(qsizetype count, std::uint8_t value);
  void WriteByte(std::uint8_t value);
  void WriteInt16(std::int16_t value);
  void WriteInt32(std::int32_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteBytes(QByteArrayView bytes);
  /// The low byte of each character, with no code-page conversion.
  void WriteTextA(QStringView text, bool terminate);
  void WriteTextW(QStringView text, bool terminate);

  std::uint8_t ReadByte();
  std::int16_t ReadInt16();
  std::int32_t ReadInt32();
  float ReadFloat();
  double ReadDouble();
  [[nodiscard]] bool ReadBytes(std::span<char> destination);
  /// 8-bit text up to a zero byte or the end of the buffer.
  QString ReadTextA();
  /// UTF-16 text up to a zero unit; empty when there is none within 1023 units.
  QString ReadTextW();
  /// A zero-padded 8-bit field of `count` bytes.
  QString ReadFixedTextA(qsizetype count);
  /// 8-bit text up to the next delimiter, which is stepped over. With `joinRuns`, a run of delimiters ends the token
  /// at its last one, and the others stay in the token. Without a delimiter ahead this is ReadTextA.
  QString ReadToken(QByteArrayView delimiters, bool joinRuns);

 private:
  template <typename Number>
  void WriteNumber(Number value);
  template <typename Number>
  Number ReadNumber();
  [[nodiscard]] bool CanRead(qsizetype count) const;
  [[nodiscard]] QByteArrayView Unread() const;

  mutable std::recursive_mutex m_lock;
  QByteArray m_data;
  qsizetype m_growthStep;
  qsizetype m_position = 0;
  qsizetype m_length = 0;
  bool m_swap;
};

}  // namespace framework
