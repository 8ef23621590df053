#include "platform/files/bytes.h"

namespace platform {

void ByteReader::Seek(qsizetype position) {
  if (position < 0 || position > m_bytes.size())
    Fail();
  else
    m_position = position;
}

bool ByteReader::Expect(std::int64_t count, qsizetype itemSize) {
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

void ByteWriter::WritePadded(QByteArrayView bytes, qsizetype size) {
  const qsizetype kept = std::min(bytes.size(), size);
  m_bytes.append(bytes.first(kept)).append(size - kept, '\0');
}

void ByteWriter::WriteUtf16(QStringView text) {
  for (const QChar character : text) Write<char16_t>(character.unicode());
}

}  // namespace platform
