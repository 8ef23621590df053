/*
 * Enters the selection library's class in the machine's registry and removes it again. Both
 * directions build their paths with ClassesKey and ClassKey and work inside a registry batch that
 * they commit at the end. Registering ignores failed writes, whereas unregistering gathers the
 * result of each removal into its answer.
 */
#include "csselect/registration.h"

#include <array>
#include <utility>

#include "platform/files/home.h"
#include "platform/system/registry.h"

namespace csselect {
namespace {

constexpr char kClassesRoot[] = "Software\\Classes";
constexpr char kClassName[] = "Varnu Manager";
constexpr char kVersion[] = "2.0";

platform::Registry& Root() {
  return platform::Registry::Machine();
}

// Without a sub-key this is the class's own key; "ProgID" gives "Software\Classes\CLSID\", the
// class id, then "\ProgID".
QString ClassKey(const QString& subKey = {}) {
  const QString key = QStringLiteral("CLSID\\") + kClassId;
  return ClassesKey(subKey.isEmpty() ? key : key + u'\\' + subKey);
}

/// A key's default value, as the classes root names a class.
bool SetDefault(const QString& key, const QString& value) {
  // The empty value name addresses the key's default value.
  return Root().Set(key, QString(), value);
}

// A missing key counts as a failure, so unregistering twice answers ClassError the second time.
bool DeleteTree(const QString& key) {
  platform::Registry& root = Root();
  return root.HasKey(key) && root.DeleteKey(key);
}

}  // namespace

QString ClassesKey(const QString& key) {
  return QStringLiteral("%1\\%2").arg(kClassesRoot, key);
}

QString LibraryPath() {
  return platform::LibraryFolder() + u'/' + kLibraryFileName;
}

tRegistrationResult RegisterServer() {
  const QString path = LibraryPath();
  // The number after the comma picks the first icon in the library file.
  const QString icon = path + ",0";
  platform::Registry::Batch batch(Root());
  // The standard entries of a class served in the caller's process.
  SetDefault(ClassesKey(kProgramId), kProgramId);
  SetDefault(ClassesKey(QStringLiteral("%1\\CLSID").arg(kProgramId)), kClassId);
  SetDefault(ClassKey(), kProgramId);
  SetDefault(ClassKey("ProgID"), kProgramId);
  SetDefault(ClassKey("InProcServer32"), path);
  // What this class adds to them.
  const std::array<std::pair<QString, QString>, 8> values{{
      {ClassesKey(kProgramId), kClassName},
      {ClassesKey(QStringLiteral("%1\\DefaultIcon").arg(kProgramId)), icon},
      {ClassKey("DefaultIcon"), icon},
      {ClassesKey(kVersionIndependentProgramId), kClassName},
      {ClassesKey(QStringLiteral("%1\\CLSID").arg(kVersionIndependentProgramId)), kClassId},
      {ClassesKey(QStringLiteral("%1\\CurVer").arg(kVersionIndependentProgramId)), kProgramId},
      {ClassKey("Version"), kVersion},
      {ClassKey("VersionIndependantProgID"), kVersionIndependentProgramId},
  }};
  // These writes must follow the ones above: the program identifier's default value is first set
  // to the identifier itself and here replaced by "Varnu Manager".
  for (const auto& [key, value] : values) SetDefault(key, value);
  // Registering reports no failure; a value left unwritten is written again by the next registration.
  (void)batch.Commit();
  return tRegistrationResult::Ok;
}

tRegistrationResult UnregisterServer() {
  platform::Registry::Batch batch(Root());
  bool removed = DeleteTree(ClassKey());
  // Each removal stands left of the && so that it runs even when an earlier one failed.
  removed = DeleteTree(ClassesKey(kVersionIndependentProgramId)) && removed;
  removed = DeleteTree(ClassesKey(kProgramId)) && removed;
  removed = batch.Commit() && removed;
  return removed ? tRegistrationResult::Ok : tRegistrationResult::ClassError;
}

}  // namespace csselect
