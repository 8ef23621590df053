/*
 * Stores unread bytes in a fixed ring described by a read position and a count; the write position
 * is derived from both, which keeps a full ring distinct from an empty one. Public methods take
 * the lock and the private helpers rely on it being held. The mutex is not recursive, so a method
 * that holds it must not call another that locks.
 */
#include "framework/containers/circular_buffer.h"

#include <algorithm>

namespace framework {

CCircularBuffer::CCircularBuffer(qsizetype capacity, WhenFull whenFull)
    : m_storage(capacity, '\0'), m_whenFull(whenFull) {}

bool CCircularBuffer::Write(QByteArrayView bytes) {
  const std::scoped_lock lock(m_lock);
  if (m_storage.isEmpty() || bytes.size() > m_storage.size()) return false;

  // Capacity 8, read position 0, 6 unread, 5 to write: the excess is 3, so the read position moves
  // to 3 and 3 bytes stay unread. Writing starts at 6, puts 2 bytes before the end and 3 at the
  // front, and the count becomes 8.
  if (const qsizetype excess = m_count + bytes.size() - m_storage.size(); excess > 0) {
    if (m_whenFull == WhenFull::Refuse) return false;
    DropOldest(excess);
    ++m_overruns;
  }
  const qsizetype writePosition = Wrap(m_readPosition + m_count);
  const qsizetype beforeEnd = std::min(bytes.size(), m_storage.size() - writePosition);
  std::ranges::copy(bytes.first(beforeEnd), m_storage.begin() + writePosition);
  std::ranges::copy(bytes.sliced(beforeEnd), m_storage.begin());
  m_count += bytes.size();
  return true;
}

std::optional<qsizetype> CCircularBuffer::Read(std::span<char> destination) {
  const std::scoped_lock lock(m_lock);
  const auto taken = CopyOldest(destination);
  if (taken) DropOldest(*taken);
  return taken;
}

std::optional<qsizetype> CCircularBuffer::Peek(std::span<char> destination) const {
  const std::scoped_lock lock(m_lock);
  return CopyOldest(destination);
}

std::optional<std::uint8_t> CCircularBuffer::PeekAt(qsizetype index) const {
  const std::scoped_lock lock(m_lock);
  if (index < 0 || index >= m_count) return std::nullopt;
  return static_cast<std::uint8_t>(m_storage.at(Wrap(m_readPosition + index)));
}

void CCircularBuffer::Skip(qsizetype count) {
  const std::scoped_lock lock(m_lock);
  // A count within the capacity but above what is unread empties the ring.
  if (count > 0 && count <= m_storage.size()) DropOldest(std::min(count, m_count));
}

// The overrun count survives a reset.
void CCircularBuffer::Reset() {
  const std::scoped_lock lock(m_lock);
  m_storage.fill('\0');
  m_readPosition = 0;
  m_count = 0;
}

qsizetype CCircularBuffer::GetCount() const {
  const std::scoped_lock lock(m_lock);
  return m_count;
}

int CCircularBuffer::GetOverrunCount() const {
  const std::scoped_lock lock(m_lock);
  return m_overruns;
}

QString CCircularBuffer::Dump(qsizetype count) const {
  const std::scoped_lock lock(m_lock);
  if (count > m_storage.size()) return {};

  QString text;
  for (qsizetype index = 0; index < (count == 0 ? m_storage.size() : count); ++index) {
    // In an empty or a full ring both positions coincide, and both marks precede the same byte.
    if (index == Wrap(m_readPosition + m_count)) text += " + ";
    if (index == m_readPosition) text += " - ";
    text += QString::asprintf(" %x ", static_cast<std::uint8_t>(m_storage.at(index)));
  }
  return text + "\r\n";
}

// Divides by the capacity, so callers must rule out a ring of size zero first; PeekAt does so
// through its test against the count.
qsizetype CCircularBuffer::Wrap(qsizetype offset) const {
  return offset % m_storage.size();
}

std::optional<qsizetype> CCircularBuffer::CopyOldest(std::span<char> destination) const {
  if (m_storage.isEmpty() || std::ssize(destination) > m_storage.size()) return std::nullopt;
  const qsizetype count = std::min<qsizetype>(std::ssize(destination), m_count);
  // With capacity 8, read position 6 and 5 bytes to copy, 2 come from the end and 3 from the
  // front.
  const qsizetype beforeEnd = std::min(count, m_storage.size() - m_readPosition);
  const auto next = std::copy_n(m_storage.begin() + m_readPosition, beforeEnd, destination.begin());
  std::copy_n(m_storage.begin(), count - beforeEnd, next);
  return count;
}

// The count must not exceed the unread bytes, or m_count would turn negative.
void CCircularBuffer::DropOldest(qsizetype count) {
  m_readPosition = Wrap(m_readPosition + count);
  m_count -= count;
}

}  // namespace framework
