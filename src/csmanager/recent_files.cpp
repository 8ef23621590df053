/*
 * Keeps a short list of database paths in the user's registry, one value per position. Add and
 * Remove each load the list, change it in memory and store it whole, so the values are renumbered
 * on each change. Nothing is cached between calls.
 */
#include "csmanager/recent_files.h"

#include <QDir>

#include "platform/system/registry.h"

namespace csmanager {
namespace {

constexpr char kRecentFilesKey[] = "Software\\Morwick\\VARNU\\Recent File List";

// Positions count from 0 and value names from 1, so position 0 is File1 and position 3 is File4.
QString ValueName(int position) {
  return QStringLiteral("File%1").arg(position + 1);
}

// The comparison is of cleaned text only, so a/./b matches a/b, but a link and its target stay two
// files.
bool SameFile(const QString& first, const QString& second) {
  return QDir::cleanPath(first) == QDir::cleanPath(second);
}

}  // namespace

QStringList tRecentFileList::Load() {
  QStringList files;
  for (int position = 0; position < kSize; ++position) {
    // Absent and empty values are skipped, so a gap in the profile closes up in the list.
    const auto file = platform::Registry::User().GetText(kRecentFilesKey, ValueName(position));
    if (file && !file->isEmpty()) files.append(*file);
  }
  return files;
}

bool tRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return true;
  QStringList files = Load();
  files.removeIf([&path](const QString& file) { return SameFile(file, path); });
  files.prepend(path);
  return Store(files.mid(0, kSize));
}

bool tRecentFileList::Remove(const QString& path) {
  QStringList files = Load();
  files.removeIf([&path](const QString& file) { return SameFile(file, path); });
  return Store(files);
}

bool tRecentFileList::Store(const QStringList& files) {
  platform::Registry& registry = platform::Registry::User();
  platform::Registry::Batch batch(registry);
  bool stored = true;
  // Positions past the end are deleted, or a shortened list would leave its old last entry behind.
  for (int position = 0; position < kSize; ++position) {
    stored &= position < files.size() ? registry.Set(kRecentFilesKey, ValueName(position), files[position])
                                      : registry.DeleteValue(kRecentFilesKey, ValueName(position));
  }
  return batch.Commit() && stored;
}

}  // namespace csmanager
