#include "framework/ui/choosers/folder_contents.h"

#include <algorithm>

#include <QDir>
#include <QStorageInfo>

#include "platform/files/paths.h"
#include "platform/text/format.h"

namespace framework {
namespace {

constexpr QDir::SortFlags kByName = QDir::Name | QDir::IgnoreCase;

bool IsUserVolume(const QStorageInfo& volume) {
  constexpr std::array kMountFolders{"/media/", "/run/media/", "/mnt/"};
  const QString root = volume.rootPath() + '/';
  return volume.isReady() && std::ranges::any_of(kMountFolders, [&](const char* at) { return root.startsWith(at); });
}

/// A filter's pattern may name several, as "*.jpg;*.jpeg;*.png" does: each is a pattern of its own.
QStringList SplitPattern(const QString& pattern) {
  return pattern.split(';', Qt::SkipEmptyParts);
}

}  // namespace

FileFilters::FileFilters(const QString& text) {
  // The closing bar is the filter's own, and a piece counts only with a bar of its own behind it.
  QStringList pieces = text.left(text.size() - 1).split('|');
  pieces.removeLast();
  for (qsizetype index = 0; index < pieces.size(); ++index) (index % 2 == 0 ? descriptions : patterns) << pieces[index];
}

int FileFilters::IndexFor(const QString& extension) const {
  const auto found = std::ranges::find_if(patterns, [&](const QString& pattern) {
    return std::ranges::any_of(SplitPattern(pattern), [&](const QString& one) {
      return QStringList{"*." + extension, extension}.contains(one, Qt::CaseInsensitive);
    });
  });
  return extension.isEmpty() || found == patterns.end() ? 0 : static_cast<int>(found - patterns.begin());
}

QFileInfoList ListFolder(const QString& folder, const QString& pattern) {
  const QDir directory(ResolvePath(folder));
  QFileInfoList entries = directory.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, kByName);
  if (pattern.isEmpty()) return entries;
  QStringList names = SplitPattern(pattern);
  // On a field computer "*.*" also matches a name without a dot.
  std::ranges::replace(names, QString("*.*"), QString("*"));
  return entries + directory.entryInfoList(names, QDir::Files | QDir::Hidden, kByName);
}

QString FormatListedSize(qint64 bytes) {
  constexpr std::pair<double, const char*> kUnits[] = {{1e9, "GB"}, {1e6, "MB"}, {1e3, "KB"}};
  const auto size = static_cast<double>(bytes);
  for (const auto& [unit, name] : kUnits) {
    if (size >= unit) return Format("%0.2f", size / unit) + name;
  }
  return QString::number(bytes);
}

std::vector<Drive> ListDrives() {
  std::vector<Drive> drives{{QDir::rootPath(), "This computer"}};
  if (QDir::homePath() != QDir::rootPath()) drives.push_back({QDir::homePath() + '/', "Home"});
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (IsUserVolume(volume)) drives.push_back({volume.rootPath() + '/', volume.displayName()});
  }
  return drives;
}

}  // namespace framework
