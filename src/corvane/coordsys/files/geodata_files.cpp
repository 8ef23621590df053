/*
 * Joins file names to a folder and lists its files, cutting a given name to its last part first.
 */
#include "corvane/coordsys/files/geodata_files.h"

#include <QDir>

#include "components/geodata_folder.h"
#include "platform/files/paths.h"

namespace corvane {

QString GetGeodataFolder() {
  return components::GeodataFolder();
}

QString PathInFolder(const QString& folder, const QString& fileName) {
  return JoinPath(folder, PlainFileName(fileName));
}

bool FileExistsInFolder(const QString& folder, const QString& fileName) {
  return FileExists(PathInFolder(folder, fileName));
}

// QDir ignores case in the pattern unless told otherwise, and a folder that does not exist gives
// an empty list.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
  return QDir(ResolvePath(folder)).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace corvane
