/*
 * Looks up the geodata folder in the registry, the machine's entry before the user's, and failing
 * both falls back on a folder in the home that DefaultFolder fills when its path differs from the
 * last one used.
 */
#include "components/geodata_folder.h"

#include <mutex>

#include <QDir>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"

namespace components {
namespace {

const QString kSharedKey = QStringLiteral("Software\\Morwick\\Share");
const QString kFolderValue = QStringLiteral("CurrentGeoDataDirectory");

/// The grids run to megabytes, so they are copied when they are first wanted and not with the rest of the home.
void CopyShippedGrids(const QString& folder) {
  QDir().mkpath(folder);
  for (const QFileInfo& grid : QDir(platform::ShippedPath("geodata")).entryInfoList(QDir::Files)) {
    const QString target = platform::JoinPath(folder, grid.fileName());
    // A file already there stays as it is, even when the shipped one differs.
    if (platform::FileExists(target)) continue;
    const auto contents = platform::ReadWholeFile(grid.filePath());
    if (!contents || !platform::ReplaceFile(target, *contents)) qWarning("Cannot create %s", qUtf8Printable(target));
  }
}

QString DefaultFolder() {
  static std::mutex mutex;
  static QString filledFolder;

  const QString folder = platform::HomePath("GeoData");
  // Held during the copying too, so a second caller gets the path only after the first has
  // finished filling the folder.
  const std::scoped_lock lock(mutex);
  if (std::exchange(filledFolder, folder) != folder) CopyShippedGrids(folder);
  return folder;
}

}  // namespace

QString GeodataFolder() {
  QString folder = platform::Registry::Machine().GetText(kSharedKey, kFolderValue).value_or(QString());
  // An empty text counts as no entry.
  if (folder.isEmpty()) folder = platform::Registry::User().GetText(kSharedKey, kFolderValue).value_or(QString());
  folder = folder.isEmpty() ? DefaultFolder() : platform::NormalizeSeparators(folder);
  return folder.endsWith('/') ? folder : folder + '/';
}

}  // namespace components
