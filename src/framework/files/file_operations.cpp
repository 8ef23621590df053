#include "framework/files/file_operations.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStorageInfo>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace framework {
namespace {

constexpr int kDeleteAttempts = 5;
constexpr std::chrono::milliseconds kDeleteRetryPause{100};
constexpr int kLastFileNumber = 999;

}  // namespace

bool CanCreateFile(const QString& path) {
  const bool isFullPath = QDir::isAbsolutePath(NormalizeSeparators(path));
  if (isFullPath && FileExists(path)) return true;
  const QString name = isFullPath ? GetFileNameFromPath(path) : path;
  if (name.isEmpty() || ReplaceForbiddenCharacters(name) != name) return false;
  if (!isFullPath) return CanCreateFile(QFileInfo(HomePath(name)).absoluteFilePath());

  if (!File().Open(path, OpenMode::CreateNew)) return false;
  DeleteFileWithRetry(path);
  return true;
}

std::optional<DiskSpace> GetFreeDiskSpace(const QString& path) {
  const QStorageInfo volume(ResolvePath(path));
  if (!volume.isValid() || !volume.isReady()) return std::nullopt;
  return DiskSpace{.freeBytes = static_cast<std::uint64_t>(volume.bytesAvailable()),
                   .totalBytes = static_cast<std::uint64_t>(volume.bytesTotal())};
}

QString MakeTempFileName(const QString& folder, const QString& extension) {
  const QString parent = folder.isEmpty() ? QDir::tempPath() : folder;
  const QString suffix = extension.isEmpty() || extension.startsWith(u'.') ? extension : u'.' + extension;
  for (;;) {
    // Random digits, not the clock, which reads the same in two programs of the same age and in two threads at once.
    QString path = JoinPath(parent, Format("temp%1", QRandomGenerator::system()->generate64()) + suffix);
    if (!QFileInfo::exists(ResolvePath(path))) return path;
  }
}

bool IsSameFile(const QString& first, const QString& second) {
  const QFileInfo file(ResolvePath(first));
  return file.exists() && file == QFileInfo(ResolvePath(second));
}

bool CreateFolderTree(const QString& folder) {
  return !folder.isEmpty() && QDir().mkpath(ResolvePath(folder));
}

bool DeleteFolderTree(const QString& folder, bool withSubfolders) {
  if (!FolderExists(folder)) return true;
  const QString path = ResolvePath(folder);

  bool subfolderStays = false;
  for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.isSymLink() || !entry.isDir()) {
      if (!DeleteFileWithRetry(entry.filePath())) return false;
    } else if (!withSubfolders) {
      subfolderStays = true;
    } else if (!DeleteFolderTree(entry.filePath(), true)) {
      return false;
    }
  }
  return subfolderStays || QDir().rmdir(path);
}

bool DeleteFileWithRetry(const QString& path) {
  for (int attempt = 1; !RemoveFile(path); ++attempt) {
    if (attempt == kDeleteAttempts || !FileExists(path)) return false;
    Clock::Sleep(kDeleteRetryPause);
  }
  return true;
}

bool RenameToNumberedName(const QString& path, const QString& suffix) {
  const QString source = ResolvePath(path);
  for (int number = 1; number <= kLastFileNumber; ++number) {
    const QString target = RemoveFileExtension(source) + Format(".%03d", number) + suffix;
    if (!FileExists(target)) return QFile::rename(source, target);
  }
  return false;
}

}  // namespace framework
