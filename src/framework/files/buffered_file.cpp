#include "framework/files/buffered_file.h"

#include <algorithm>

#include <QFileInfo>

#include "framework/files/path_names.h"
#include "framework/text/locale_settings.h"
#include "platform/text/code_pages.h"

namespace framework {
namespace {

constexpr qsizetype kBufferSize = 16 * 1024;
constexpr qsizetype kReadOnlyBufferSize = 128 * 1024;

}  // namespace

CFileCE::~CFileCE() {
  Close();
}

bool CFileCE::Open(const QString& path, OpenMode mode, FileSharing sharing) {
  if (IsOpen()) return false;
  if (m_codePage == 0) m_codePage = GetCodePage();
  const bool creates = mode == OpenMode::OpenOrCreate || mode == OpenMode::Create || mode == OpenMode::CreateNew;
  m_path = QFileInfo(creates ? ResolveOutputPath(path) : ResolvePath(path)).absoluteFilePath();
  m_writable = mode != OpenMode::Read;
  m_position = 0;
  if (OpenAndLock(mode, sharing)) return true;
  m_file = File();
  return false;
}

bool CFileCE::OpenAndLock(OpenMode mode, FileSharing sharing) {
  if (!m_writable || sharing == FileSharing::Shared) return m_file.Open(m_path, mode);
  // A file is emptied only once the lock shows that nobody else is writing it.
  const bool toBeEmptied = mode == OpenMode::Create;
  return m_file.Open(m_path, toBeEmptied ? OpenMode::OpenOrCreate : mode) && m_file.TryLock() &&
         (!toBeEmptied || m_file.Resize(0));
}

bool CFileCE::Close() {
  const bool complete = WriteOut() && !m_lostLines;
  m_readBuffer.clear();
  m_writeBuffer.clear();
  m_betweenLines = false;
  m_lostLines = false;
  return m_file.Close() && complete;
}

std::optional<QByteArrayView> CFileCE::ReadAhead() {
  if (const auto offset = m_position - m_readStart; offset >= 0 && offset < m_readBuffer.size()) {
    return QByteArrayView(m_readBuffer).sliced(offset);
  }
  m_readBuffer.truncate(0);
  if (!WriteOut() || !m_file.Seek(m_position)) return std::nullopt;

  m_readStart = m_position;
  m_readBuffer.resize(m_writable ? kBufferSize : kReadOnlyBufferSize);
  const auto count = m_file.Read(m_readBuffer);
  m_readBuffer.truncate(count.value_or(0));
  if (!count) return std::nullopt;
  return m_readBuffer;
}

bool CFileCE::Read(std::span<char> buffer, qsizetype& got) {
  got = 0;
  while (got < std::ssize(buffer)) {
    const auto ahead = ReadAhead();
    if (!ahead) return false;
    if (ahead->isEmpty()) break;
    const qsizetype count = std::min<qsizetype>(ahead->size(), std::ssize(buffer) - got);
    std::ranges::copy(ahead->first(count), buffer.begin() + got);
    got += count;
    m_position += count;
  }
  return true;
}

bool CFileCE::Read(std::span<char> buffer) {
  qsizetype got = 0;
  return Read(buffer, got) && got == std::ssize(buffer);
}

std::optional<QByteArray> CFileCE::ReadBytes(std::int64_t count) {
  if (count < 0 || (count > kBufferSize && count > GetLength() - m_position)) return std::nullopt;
  QByteArray bytes(count, Qt::Uninitialized);
  if (!Read(bytes)) return std::nullopt;
  return bytes;
}

bool CFileCE::ReadString(QString& line) {
  QByteArray bytes;
  while (!bytes.endsWith('\n')) {
    const auto ahead = ReadAhead();
    if (!ahead) return false;
    if (ahead->isEmpty()) break;
    const qsizetype lineFeed = ahead->indexOf('\n');
    const qsizetype count = lineFeed < 0 ? ahead->size() : lineFeed + 1;
    bytes += ahead->first(count);
    m_position += count;
    m_betweenLines = count < ahead->size();
  }
  if (bytes.isEmpty()) return false;

  if (bytes.endsWith('\n')) bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
  line = DecodeText(bytes, m_codePage);
  return true;
}

bool CFileCE::Write(QByteArrayView bytes) {
  if (!IsOpen() || !m_writable || m_betweenLines) return false;
  m_readBuffer.truncate(0);
  if (m_writeBuffer.size() + bytes.size() > kBufferSize && !WriteOut()) return false;

  if (bytes.size() <= kBufferSize) {
    m_writeBuffer += bytes;
  } else if (!m_file.Seek(m_position) || !m_file.Write(bytes)) {
    return false;
  }
  m_position += bytes.size();
  return true;
}

bool CFileCE::WriteString(QStringView text) {
  const bool earlierLinesWritten = WriteOut();
  return BufferString(text) && earlierLinesWritten;
}

bool CFileCE::BufferString(QStringView text) {
  if (text.isEmpty()) return true;
  QByteArray bytes = EncodeText(text, m_codePage);
  if (!bytes.endsWith('\n')) bytes += '\n';
  if (Write(bytes.replace('\n', "\r\n"))) return true;
  m_lostLines = IsOpen();
  return false;
}

bool CFileCE::WriteOut() {
  if (m_writeBuffer.isEmpty()) return true;
  if (!m_file.Seek(m_position - m_writeBuffer.size()) || !m_file.Write(m_writeBuffer)) return false;
  m_writeBuffer.truncate(0);
  return true;
}

bool CFileCE::Flush() {
  return WriteOut() && m_file.Sync();
}

bool CFileCE::SetLength(std::int64_t length) {
  // Buffered bytes beyond the new end need not be written, so a record that a full disk refused can be taken back.
  const std::int64_t unwanted = std::clamp<std::int64_t>(m_position - length, 0, m_writeBuffer.size());
  m_writeBuffer.chop(unwanted);
  m_position -= unwanted;
  m_readBuffer.truncate(0);
  return WriteOut() && m_file.Resize(length) && SetPosition(length);
}

bool CFileCE::Seek(std::int64_t offset, SeekOrigin origin) {
  if (!IsOpen() || !WriteOut()) return false;
  if (origin == SeekOrigin::Current) offset += m_position;
  if (origin == SeekOrigin::End) offset += GetLength();
  if (offset < 0) return false;
  m_position = offset;
  m_betweenLines = false;
  return true;
}

std::int64_t CFileCE::GetLength() const {
  return m_writeBuffer.isEmpty() ? m_file.Size() : std::max(m_file.Size(), m_position);
}

QString CFileCE::GetFileName() const {
  return GetFileNameFromPath(m_path);
}
QString CFileCE::GetFileTitle() const {
  return RemoveFileExtension(GetFileName());
}
QFileInfo CFileCE::GetStatus() const {
  return QFileInfo(m_path);
}

}  // namespace framework
