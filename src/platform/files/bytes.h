#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <QByteArray>
#include <QString>

namespace platform {

template <typename T>
concept ByteField = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

/// Reads a file or wire format field by field, and never past the end. A read that does not fit gives zero or nothing
/// and fails the reader for good, so a parser can read a whole record and ask Ok() once. The bytes are borrowed.
class ByteReader {
 public:
  explicit ByteReader(QByteArrayView bytes, std::endian order = std::endian::little) : m_bytes(bytes), m_order(order) {}

  [[nodiscard]] bool Ok() const { return m_ok; }
  /// For a parser that finds a value it cannot accept.
  void Fail() { m_ok = false; }

  qsizetype Position() const { return m_position; }
  qsizetype Remaining() const { return m_ok ? m_bytes.size() - m_position : 0; }
  bool AtEnd() const { return Remaining() == 0; }
  void Seek(qsizetype position);
  void Skip(qsizetype count) { ReadBytes(count); }

  /// Whether `count` items of at least `itemSize` bytes can follow; fails the reader if not. Ask before allocating.
  [[nodiscard]] bool Expect(std::int64_t count, qsizetype itemSize);

  template <ByteField T>
  T Read() {
    std::array<char, sizeof(T)> raw{};
    std::ranges::copy(ReadBytes(sizeof(T)), raw.begin());
    if (m_order != std::endian::native) std::ranges::reverse(raw);
    return std::bit_cast<T>(raw);
  }
  QByteArrayView ReadBytes(qsizetype count);
  QString ReadUtf16(qsizetype characters);

 private:
  QByteArrayView m_bytes;
  std::endian m_order;
  qsizetype m_position = 0;
  bool m_ok = true;
};

/// Builds a file or wire format field by field. Name the field's type at the call: `Write<std::uint16_t>(count)`.
class ByteWriter {
 public:
  explicit ByteWriter(std::endian order = std::endian::little) : m_order(order) {}

  template <ByteField T>
  void Write(std::type_identity_t<T> value) {
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if (m_order != std::endian::native) std::ranges::reverse(raw);
    Append(raw.data(), raw.size());
  }
  void WriteBytes(QByteArrayView bytes) { Append(bytes.data(), bytes.size()); }
  /// Writes again over a field written before, such as a length that is known only once what it counts is written.
  template <ByteField T>
  void WriteAt(qsizetype offset, std::type_identity_t<T> value) {
    Q_ASSERT(offset >= 0 && offset + qsizetype{sizeof(T)} <= m_size);
    auto raw = std::bit_cast<std::array<char, sizeof(T)>>(value);
    if (m_order != std::endian::native) std::ranges::reverse(raw);
    std::memcpy(m_bytes.data() + offset, raw.data(), raw.size());
  }
  /// Room for that many bytes in all, so that writing up to them allocates nothing more.
  void Reserve(qsizetype size);
  /// Exactly `size` bytes: cut, or filled up with zeros.
  void WritePadded(QByteArrayView bytes, qsizetype size);
  /// The characters only, with neither a length nor a terminator.
  void WriteUtf16(QStringView text);

  qsizetype Size() const { return m_size; }
  const QByteArray& Bytes() const;
  /// Forgets what was written but keeps the room, so that a writer used again allocates nothing for as much.
  void Clear() { m_size = 0; }

 private:
  // A field is copied straight into room made beforehand: QByteArray's append goes through its general insert, which
  // costs more than the copy of a few bytes, and a record is written a field at a time.
  void Append(const char* data, qsizetype size) {
    if (size <= 0) return;
    if (size > m_bytes.size() - m_size) Grow(size);
    std::memcpy(m_bytes.data() + m_size, data, static_cast<std::size_t>(size));
    m_size += size;
  }
  /// Makes room for `size` more bytes, at least doubling it.
  void Grow(qsizetype size);

  /// The bytes written, and after them the room made for more, which Bytes() cuts off.
  mutable QByteArray m_bytes;
  qsizetype m_size = 0;
  std::endian m_order;
};

}  // namespace platform
