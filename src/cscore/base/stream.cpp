/*
 * Turns numbers and texts into raw bytes and back, over a transfer step that each concrete stream
 * supplies. Every value passes through ReadBytes() or WriteBytes(), which alone call that step,
 * advance the address and record a failed transfer. Once an error is set, both stop transferring,
 * so callers can read or write a whole record and test for failure at the end.
 */
#include "cscore/base/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cscore {
namespace {

/// The longest text that a stream carries.
constexpr std::uint32_t kMaxTextLength = 65536;

template <typename T>
T ReadValue(tInputStream& stream) {
  std::array<std::byte, sizeof(T)> raw{};
  stream.ReadBytes(raw);
  return std::bit_cast<T>(raw);
}

template <typename T>
void WriteValue(tOutputStream& stream, T value) {
  const auto raw = std::bit_cast<std::array<std::byte, sizeof(T)>>(value);
  stream.WriteBytes(raw);
}

}  // namespace

void tStream::SetError(std::int32_t code) {
  if (m_error == 0) m_error = code;
}

// The address is shown in hexadecimal: a failure after 16 good bytes is at address 17 and reads as
// 11.
QString tStream::GetErrorText() const {
  if (m_error == 0) return {};
  return QStringLiteral("Stream error at address %1").arg(m_address, 0, 16);
}

void tInputStream::ReadBytes(std::span<std::byte> bytes) {
  if (bytes.empty()) return;
  if (!Failed() && Transfer(bytes)) {
    Advance(bytes.size());
    return;
  }
  // Zeroing the bytes gives the typed reads a defined value after a failure.
  SetError();
  std::ranges::fill(bytes, std::byte{0});
}

std::uint8_t tInputStream::ReadByte() {
  return ReadValue<std::uint8_t>(*this);
}

std::int32_t tInputStream::ReadInt32() {
  return ReadValue<std::int32_t>(*this);
}

std::uint32_t tInputStream::ReadUInt32() {
  return ReadValue<std::uint32_t>(*this);
}

double tInputStream::ReadDouble() {
  return ReadValue<double>(*this);
}

QByteArray tInputStream::ReadString() {
  const std::uint32_t length = ReadUInt32();
  // Tested before the buffer is made, so a damaged length cannot ask for a huge allocation.
  if (length > kMaxTextLength) SetError();
  if (Failed() || length == 0) return {};
  QByteArray text(static_cast<qsizetype>(length), Qt::Uninitialized);
  ReadBytes(std::as_writable_bytes(std::span(text.data(), text.size())));
  if (Failed()) return {};
  // Only the result is cut; the stream has already moved past the full length. A length of 5 with
  // "ab", a zero and "cd" gives "ab" and advances 4 + 5 bytes.
  text.truncate(text.indexOf('\0') >= 0 ? text.indexOf('\0') : text.size());
  return text;
}

QString tInputStream::ReadWideString() {
  const std::uint32_t length = ReadUInt32();
  if (length > kMaxTextLength) SetError();
  if (Failed() || length == 0) return {};
  QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
  ReadBytes(std::as_writable_bytes(std::span(text.data(), text.size())));
  if (Failed()) return {};
  text.truncate(text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size());
  return text;
}

void tOutputStream::WriteBytes(std::span<const std::byte> bytes) {
  if (bytes.empty() || Failed()) return;
  if (Transfer(bytes))
    Advance(bytes.size());
  else
    SetError();
}

void tOutputStream::WriteByte(std::uint8_t value) {
  WriteValue(*this, value);
}

void tOutputStream::WriteInt32(std::int32_t value) {
  WriteValue(*this, value);
}

void tOutputStream::WriteUInt32(std::uint32_t value) {
  WriteValue(*this, value);
}

void tOutputStream::WriteDouble(double value) {
  WriteValue(*this, value);
}

void tOutputStream::WriteString(QByteArrayView text) {
  WriteUInt32(static_cast<std::uint32_t>(text.size()));
  WriteBytes(std::as_bytes(std::span(text.data(), text.size())));
}

// The length counts 16-bit units, not bytes: "abc" writes 3 and then 6 bytes.
void tOutputStream::WriteWideString(QStringView text) {
  WriteUInt32(static_cast<std::uint32_t>(text.size()));
  WriteBytes(std::as_bytes(std::span(text.utf16(), text.size())));
}

bool tMemoryInputStream::Transfer(std::span<std::byte> bytes) {
  const auto count = static_cast<qsizetype>(bytes.size());
  // Compares with what is left and takes all or nothing, so a failed read does not move the
  // position.
  if (count > m_block.size() - m_position) return false;
  std::memcpy(bytes.data(), m_block.data() + m_position, bytes.size());
  m_position += count;
  return true;
}

bool tDynamicMemoryOutputStream::Transfer(std::span<const std::byte> bytes) {
  m_buffer.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  return true;
}

}  // namespace cscore
