#include "kermit/incoming_file.h"

#include <QFileInfo>

#include "platform/files/file.h"

namespace kermit {

bool IsHeldByAWriter(const QString& path) {
  platform::File file;
  return file.Open(path, platform::OpenMode::Read) && !file.TryLock();
}

bool IncomingFile::Create(const QString& path) {
  Discard();
  // A file that may not be written is not replaced by its name either.
  if (const QFileInfo target(path); IsHeldByAWriter(path) || (target.exists() && !target.isWritable())) return false;
  m_path = path;
  platform::RemoveLeftoversBeside(path);
  m_file.setFileName(platform::UniqueNameBeside(path));
  return m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

bool IncomingFile::Keep() {
  if (!m_file.isOpen()) return false;
  const bool written = m_file.flush();
  m_file.close();
  platform::File synced;
  if (written && m_file.error() == QFileDevice::NoError && synced.Open(m_file.fileName(), platform::OpenMode::Read) &&
      synced.Sync() && synced.Close() && !IsHeldByAWriter(m_path) &&
      platform::MoveFileOver(m_file.fileName(), m_path)) {
    m_file.setFileName({});
    return true;
  }
  Discard();
  return false;
}

void IncomingFile::Discard() {
  if (m_file.isOpen()) m_file.close();
  // A copy that cannot go is removed by the next transfer to the name, or the next opening of a job beside it.
  if (!m_file.fileName().isEmpty()) std::ignore = platform::RemoveFile(m_file.fileName());
  m_file.setFileName({});
}

}  // namespace kermit
