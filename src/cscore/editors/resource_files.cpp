#include "cscore/editors/resource_files.h"

#include <QDir>
#include <QFileInfo>

namespace cscore {

QStringList ListResourceFiles(const QString& directory, const QString& pattern, tFileChoice choice) {
  if (directory.isEmpty()) return {};
  QDir folder(directory);
  folder.setNameFilters({pattern});
  folder.setFilter(QDir::Files);
  folder.setSorting(QDir::Name | QDir::IgnoreCase);
  QStringList names;
  for (const QFileInfo& file : folder.entryInfoList()) {
    if (choice == tFileChoice::Writable && !file.isWritable()) continue;
    names.append(file.fileName());
  }
  return names;
}

QString FileInDirectory(const QString& directory, const QString& name) {
  return QDir(directory).filePath(name);
}

}  // namespace cscore
