#include "kermit/incoming_file.h"

#include <QFileInfo>

#include "platform/files/file.h"

namespace kermit {

bool IsHeldByAWriter(const QString& path) {
  platform::File file;
  return file.Open(path, platform::OpenMode::Read) && !file.TryLock();
}

bool IncomingFile::MayTake(const QString& path) {
  // A file that may not be written is not replaced by its name either.
  const QFileInfo target(path);
  return !IsHeldByAWriter(path) && (!target.exists() || target.isWritable());
}

bool IncomingFile::Create(const QString& path) {
  Discard();
  return MayTake(path) && CreateBeside(path);
}

bool IncomingFile::CreateBeside(const QString& path) {
  Discard();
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
  if (written && m_file.error() == QFileDevice::NoError && MoveBesideItsName() &&
      synced.Open(m_file.fileName(), platform::OpenMode::Read) && synced.Sync() && synced.Close() &&
      !IsHeldByAWriter(m_path) && platform::MoveFileOver(m_file.fileName(), m_path)) {
    m_file.setFileName({});
    return true;
  }
  Discard();
  return false;
}

bool IncomingFile::KeepAs(const QString& path) {
  m_path = path;
  return Keep();
}

bool IncomingFile::MoveBesideItsName() {
  if (QFileInfo(m_file.fileName()).absolutePath() == QFileInfo(m_path).absolutePath()) return true;
  platform::RemoveLeftoversBeside(m_path);
  const QString beside = platform::UniqueNameBeside(m_path);
  if (!QFile::copy(m_file.fileName(), beside)) return false;
  std::ignore = platform::RemoveFile(m_file.fileName());  // what stays is swept by the next transfer to that name
  m_file.setFileName(beside);
  return true;
}

void IncomingFile::Discard() {
  if (m_file.isOpen()) m_file.close();
  // A copy that cannot go is removed by the next transfer to the name, or the next opening of a job beside it.
  if (!m_file.fileName().isEmpty()) std::ignore = platform::RemoveFile(m_file.fileName());
  m_file.setFileName({});
}

}  // namespace kermit
