/*
 * Bounds checks for the reader and buffer growth for the writer. Reads pass through Expect(), and
 * a failure lasts. In the writer, the array's size is the room and m_size the part written.
 */
#include "platform/files/bytes.h"

namespace platform {

void ByteReader::Seek(qsizetype position) {
  if (position < 0 || position > m_bytes.size())
    Fail();
  else
    m_position = position;
}

bool ByteReader::Expect(std::int64_t count, qsizetype itemSize) {
  // Dividing avoids the overflow that multiplying a huge count could cause: with 7 bytes left and
  // items of 2, 3 fit and 4 fail. The item size must not be zero.
  if (count < 0 || count > Remaining() / itemSize) Fail();
  return m_ok;
}

QByteArrayView ByteReader::ReadBytes(qsizetype count) {
  if (!Expect(count, 1)) return {};
  m_position += count;
  return m_bytes.sliced(m_position - count, count);
}

QString ByteReader::ReadUtf16(qsizetype characters) {
  if (!Expect(characters, sizeof(char16_t))) return {};
  QString text(characters, Qt::Uninitialized);
  for (QChar& character : text) character = Read<char16_t>();
  return text;
}

void ByteWriter::Reserve(qsizetype size) {
  // At least doubling, as a writer that holds many records asks for room for each in turn.
  if (size > m_bytes.size()) m_bytes.resize(m_bytes.isEmpty() ? size : std::max(size, 2 * m_bytes.size()));
}

void ByteWriter::Grow(qsizetype size) {
  constexpr qsizetype kLeastRoom = 64;
  m_bytes.resize(std::max({m_size + size, 2 * m_bytes.size(), kLeastRoom}));
}

void ByteWriter::WritePadded(QByteArrayView bytes, qsizetype size) {
  const qsizetype kept = std::clamp<qsizetype>(bytes.size(), 0, std::max<qsizetype>(size, 0));
  Append(bytes.data(), kept);
  if (size <= kept) return;
  if (size - kept > m_bytes.size() - m_size) Grow(size - kept);
  // Room made earlier may hold old bytes, as after Clear(), so the zeros are written out: 5 bytes
  // padded to 8 get 3.
  std::memset(m_bytes.data() + m_size, 0, static_cast<std::size_t>(size - kept));
  m_size += size - kept;
}

void ByteWriter::WriteUtf16(QStringView text) {
  Reserve(m_size + text.size() * qsizetype{sizeof(char16_t)});
  for (const QChar character : text) Write<char16_t>(character.unicode());
}

const QByteArray& ByteWriter::Bytes() const {
  // Drops the spare room, so the next write after this has to grow the array again.
  m_bytes.resize(m_size);
  return m_bytes;
}

}  // namespace platform
