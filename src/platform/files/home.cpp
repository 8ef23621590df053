#include "platform/files/home.h"

#include <dlfcn.h>

#include <mutex>

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>

#include "branding/branding_info.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

QString ChosenHome() {
  const QString chosen = qEnvironmentVariable("CORVANE_HOME");
  if (!chosen.isEmpty()) return QDir(chosen).absolutePath();
  return JoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                  branding::CHvnBrandingInfo::Instance()->GetAppNameInt().toLower());
}

void Seed(const QString& home) {
  QDir().mkpath(home);
  const QDir seeds(ShippedPath("home"));
  for (QDirIterator files(seeds.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
    const QString seed = files.next();
    const QString target = ResolvePath(JoinPath(home, seeds.relativeFilePath(seed)));
    if (QFileInfo::exists(target)) continue;

    QDir().mkpath(QFileInfo(target).path());
    const auto contents = ReadWholeFile(seed);
    if (!contents || !ReplaceFile(target, *contents)) qWarning("Cannot create %s", qUtf8Printable(target));
  }
}

}  // namespace

QString HomeFolder() {
  static std::mutex mutex;
  static QString seededHome;

  const std::scoped_lock lock(mutex);
  QString home = ChosenHome();
  if (home != seededHome) {
    Seed(home);
    seededHome = home;
  }
  return home;
}

QString HomePath(const QString& name) {
  return JoinPath(HomeFolder(), name);
}

QString ShippedPath(const QString& name) {
  return QDir::cleanPath(LibraryFolder() + "/../share/corvane/" + name);
}

QString LibraryFolder() {
  // Asking where this library was loaded from works without an application object, and in another program's process.
  static const QString folder = [] {
    Dl_info library{};
    ::dladdr(reinterpret_cast<const void*>(&Seed), &library);
    return QFileInfo(QFile::decodeName(library.dli_fname)).canonicalPath();
  }();
  return folder;
}

}  // namespace platform
