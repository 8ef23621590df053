#include "framework/containers/serializer.h"

#include <algorithm>
#include <array>

#include <QtEndian>

#include "platform/text/code_pages.h"

namespace framework {
namespace {

constexpr qsizetype kMaxWideTextUnits = 1023;

QByteArrayView UpToZero(QByteArrayView bytes) {
  return {bytes.begin(), std::ranges::find(bytes, '\0')};
}

}  // namespace

CSerializer::CSerializer(qsizetype capacity, bool swap)
    : m_data(capacity, '\0'), m_growthStep(capacity > 0 ? capacity : kDefaultCapacity), m_swap(swap) {}

CSerializer::CSerializer(const CSerializer& other) : CSerializer(0) {
  *this = other;
}

CSerializer& CSerializer::operator=(const CSerializer& other) {
  if (this == &other) return *this;
  const std::scoped_lock lock(m_lock, other.m_lock);
  // A deep copy, because GetData hands out the storage itself.
  m_data = QByteArray(other.m_data.constData(), other.m_data.size());
  m_growthStep = other.m_growthStep;
  m_position = other.m_position;
  m_length = other.m_length;
  m_swap = other.m_swap;
  return *this;
}

std::span<char> CSerializer::GetData() {
  const std::scoped_lock lock(m_lock);
  return {m_data.begin(), m_data.end()};
}

QByteArray CSerializer::GetBytes() const {
  const std::scoped_lock lock(m_lock);
  return {m_data.constData(), m_length};
}

qsizetype CSerializer::GetLength() const {
  const std::scoped_lock lock(m_lock);
  return m_length;
}

qsizetype CSerializer::GetPosition() const {
  const std::scoped_lock lock(m_lock);
  return m_position;
}

qsizetype CSerializer::GetCapacity() const {
  const std::scoped_lock lock(m_lock);
  return m_data.size();
}

qsizetype CSerializer::GetRemaining() const {
  const std::scoped_lock lock(m_lock);
  return std::max<qsizetype>(m_length - m_position, 0);
}

void CSerializer::Clear() {
  const std::scoped_lock lock(m_lock);
  m_data.fill('\0');
  m_position = 0;
  m_length = 0;
}

void CSerializer::SetPosition(qsizetype offset) {
  const std::scoped_lock lock(m_lock);
  m_position = std::max<qsizetype>(offset, 0);
}

void CSerializer::SeekToEnd() {
  const std::scoped_lock lock(m_lock);
  m_position = m_length;
}

void CSerializer::Advance(qsizetype count) {
  const std::scoped_lock lock(m_lock);
  SetPosition(m_position + count);
}

void CSerializer::Reserve(qsizetype count) {
  if (count <= 0) return;
  const std::scoped_lock lock(m_lock);
  EnsureRoom(count);
  m_position += count;
  m_length += count;
}

void CSerializer::Unreserve(qsizetype count) {
  if (count <= 0) return;
  const std::scoped_lock lock(m_lock);
  m_position -= std::min(count, m_position);
  m_length -= std::min(count, m_length);
}

void CSerializer::EnsureRoom(qsizetype count) {
  const std::scoped_lock lock(m_lock);
  const qsizetype needed = std::max(m_position, m_length) + count + 1;
  if (needed <= m_data.size()) return;
  const qsizetype shortfall = std::max(count, needed - m_data.size());
  const qsizetype steps = (shortfall + m_growthStep - 1) / m_growthStep;
  m_data.append(steps * m_growthStep, '\0');
}

template <typename Number>
void CSerializer::WriteNumber(Number value) {
  const std::scoped_lock lock(m_lock);
  std::array<char, sizeof(Number)> bytes{};
  m_swap ? qToBigEndian(value, bytes.data()) : qToLittleEndian(value, bytes.data());
  WriteBytes(bytes);
}

void CSerializer::WriteFill(qsizetype count, std::uint8_t value) {
  WriteBytes(QByteArray(count, static_cast<char>(value)));
}

void CSerializer::WriteByte(std::uint8_t value) {
  WriteNumber(value);
}
void CSerializer::WriteInt16(std::int16_t value) {
  WriteNumber(value);
}
void CSerializer::WriteInt32(std::int32_t value) {
  WriteNumber(value);
}
void CSerializer::WriteFloat(float value) {
  WriteNumber(value);
}
void CSerializer::WriteDouble(double value) {
  WriteNumber(value);
}

void CSerializer::WriteBytes(QByteArrayView bytes) {
  if (bytes.isEmpty()) return;
  const std::scoped_lock lock(m_lock);
  Reserve(bytes.size());
  std::ranges::copy(bytes, m_data.begin() + m_position - bytes.size());
}

void CSerializer::WriteTextA(QStringView text, bool terminate) {
  const std::scoped_lock lock(m_lock);
  for (const QChar character : text) WriteByte(character.cell());
  if (terminate) WriteByte(0);
}

void CSerializer::WriteTextW(QStringView text, bool terminate) {
  const std::scoped_lock lock(m_lock);
  for (const QChar character : text) WriteNumber<std::uint16_t>(character.unicode());
  if (terminate) WriteInt16(0);
}

template <typename Number>
Number CSerializer::ReadNumber() {
  const std::scoped_lock lock(m_lock);
  std::array<char, sizeof(Number)> bytes{};
  if (!ReadBytes(bytes)) return 0;
  return m_swap ? qFromBigEndian<Number>(bytes.data()) : qFromLittleEndian<Number>(bytes.data());
}

std::uint8_t CSerializer::ReadByte() {
  return ReadNumber<std::uint8_t>();
}
std::int16_t CSerializer::ReadInt16() {
  return ReadNumber<std::int16_t>();
}
std::int32_t CSerializer::ReadInt32() {
  return ReadNumber<std::int32_t>();
}
float CSerializer::ReadFloat() {
  return ReadNumber<float>();
}
double CSerializer::ReadDouble() {
  return ReadNumber<double>();
}

bool CSerializer::ReadBytes(std::span<char> destination) {
  const std::scoped_lock lock(m_lock);
  const qsizetype count = std::ssize(destination);
  if (!CanRead(count)) return false;
  std::ranges::copy(Unread().first(count), destination.begin());
  m_position += count;
  return true;
}

QString CSerializer::ReadTextA() {
  const std::scoped_lock lock(m_lock);
  const QByteArrayView text = UpToZero(Unread());
  m_position += std::min(text.size() + 1, Unread().size());
  return DecodeText(text);
}

QString CSerializer::ReadTextW() {
  const std::scoped_lock lock(m_lock);
  QString text;
  while (text.size() < kMaxWideTextUnits && CanRead(sizeof(char16_t))) {
    const auto unit = ReadNumber<std::uint16_t>();
    if (unit == 0) return text;
    text += QChar(unit);
  }
  return {};
}

QString CSerializer::ReadFixedTextA(qsizetype count) {
  const std::scoped_lock lock(m_lock);
  const QByteArrayView field = Unread().first(std::clamp<qsizetype>(count, 0, Unread().size()));
  m_position += field.size();
  return DecodeText(UpToZero(field));
}

QString CSerializer::ReadToken(QByteArrayView delimiters, bool joinRuns) {
  const std::scoped_lock lock(m_lock);
  const QByteArrayView rest = Unread();
  const auto isDelimiterAt = [&](qsizetype index) { return index < rest.size() && delimiters.contains(rest[index]); };

  for (qsizetype index = 0; index < rest.size(); ++index) {
    if (!isDelimiterAt(index) || (joinRuns && isDelimiterAt(index + 1))) continue;
    m_position += index + 1;
    return DecodeText(UpToZero(rest.first(index)));
  }
  return ReadTextA();
}

bool CSerializer::CanRead(qsizetype count) const {
  return count < Unread().size();
}

QByteArrayView CSerializer::Unread() const {
  return QByteArrayView(m_data).sliced(std::min(m_position, m_data.size()));
}

}  // namespace framework
