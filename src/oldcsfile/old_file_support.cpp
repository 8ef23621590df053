/*
 * Offers the old-file reader and writer as a component that others can create: it writes the class
 * to the registry, hands out a factory and tracks what is in use. Each object counts itself in on
 * construction and out on destruction, and DllCanUnloadNow reads that count together with the lock
 * count. Import and Export check their arguments under the object's mutex and leave the work to
 * ImportOldDatabase and ExportOldDatabase. Registration writes the keys before it sets the
 * factories; removal goes the other way round.
 */
#include "oldcsfile/old_file_support.h"

#include <array>
#include <atomic>
#include <utility>

#include "oldcsfile/old_database_export.h"
#include "oldcsfile/old_database_import.h"
#include "platform/files/home.h"
#include "platform/system/components.h"
#include "platform/system/registry.h"

namespace oldcsfile {
namespace {

constexpr char kClassesRoot[] = "Software\\Classes";
constexpr char kDescription[] = "ZCFFile Class";
constexpr char kTypeLibrary[] = "{22000000-3FB6-11D3-AB05-00105A719B2E}";
constexpr char kThreadingModel[] = "Both";

std::atomic<int> liveObjects = 0;
std::atomic<int> serverLocks = 0;

platform::Registry& Root() {
  return platform::Registry::Machine();
}

QString ClassKey(const QString& subKey = {}) {
  const QString key = QStringLiteral("CLSID\\") + kClassId;
  return ClassesKey(subKey.isEmpty() ? key : key + u'\\' + subKey);
}

QString LibraryPath() {
  return platform::LibraryFolder() + u'/' + kLibraryFileName;
}

void RegisterFactories(bool registered) {
  platform::ComponentFactory<ZCFFile> create;
  // With `registered` false the function stays empty and is passed on in place of a creating one,
  // under both program identifiers.
  if (registered) create = [] { return ZCFFileClassFactory().CreateInstance(); };
  platform::RegisterComponent<ZCFFile>(kProgramId, create);
  platform::RegisterComponent<ZCFFile>(kVersionIndependentProgramId, create);
}

}  // namespace

QString ClassesKey(const QString& key) {
  return QStringLiteral("%1\\%2").arg(kClassesRoot, key);
}

ZCFFile::ZCFFile() {
  ++liveObjects;
}

ZCFFile::~ZCFFile() {
  --liveObjects;
}

Result ZCFFile::Import(const QString& fileName, std::shared_ptr<components::Database>& database) {
  const std::scoped_lock lock(m_lock);
  // Cleared before the check, so an empty file name does not leave the caller with an earlier
  // database.
  database.reset();
  if (fileName.isEmpty()) return Result::InvalidPointer;
  return ImportOldDatabase(fileName, database);
}

Result ZCFFile::Export(const QString& fileName, components::Database* database) {
  const std::scoped_lock lock(m_lock);
  if (fileName.isEmpty() || !database) return Result::InvalidPointer;
  return ExportOldDatabase(fileName, *database);
}

std::shared_ptr<ZCFFile> ZCFFileClassFactory::CreateInstance() const {
  return std::make_shared<ZCFFile>();
}

void ZCFFileClassFactory::LockServer(bool lock) const {
  // Calls must come in pairs: an unlock without a lock takes the count to -1, which
  // DllCanUnloadNow treats like a held lock.
  serverLocks += lock ? 1 : -1;
}

tModuleResult DllGetClassObject(const QString& classId, std::shared_ptr<ZCFFileClassFactory>& factory) {
  factory.reset();
  if (classId.compare(QString::fromLatin1(kClassId), Qt::CaseInsensitive) != 0) return tModuleResult::ClassNotAvailable;
  // The factory is not counted in `liveObjects`, so holding it does not make DllCanUnloadNow
  // answer false.
  static const auto cached = std::make_shared<ZCFFileClassFactory>();
  factory = cached;
  return tModuleResult::Ok;
}

bool DllCanUnloadNow() {
  return liveObjects == 0 && serverLocks == 0;
}

tModuleResult DllRegisterServer() {
  const std::array<std::pair<QString, QString>, 10> defaults{{
      {ClassesKey(kProgramId), kDescription},
      {ClassesKey(QStringLiteral("%1\\CLSID").arg(kProgramId)), kClassId},
      {ClassesKey(kVersionIndependentProgramId), kDescription},
      {ClassesKey(QStringLiteral("%1\\CLSID").arg(kVersionIndependentProgramId)), kClassId},
      {ClassesKey(QStringLiteral("%1\\CurVer").arg(kVersionIndependentProgramId)), kProgramId},
      {ClassKey(), kDescription},
      {ClassKey("ProgID"), kProgramId},
      {ClassKey("VersionIndependentProgID"), kVersionIndependentProgramId},
      {ClassKey("InprocServer32"), LibraryPath()},
      {ClassKey("TypeLib"), kTypeLibrary},
  }};
  platform::Registry::Batch batch(Root());
  bool written = true;
  // Set stands to the left of &&, so after a failed key the later ones are still tried, and the
  // failure stays in `written`.
  for (const auto& [key, value] : defaults) written = Root().Set(key, QString(), value) && written;
  written = Root().Set(ClassKey("InprocServer32"), "ThreadingModel", QString(kThreadingModel)) && written;
  written = batch.Commit() && written;
  // Runs after a failed write too; ClassError speaks of the registry alone.
  RegisterFactories(true);
  return written ? tModuleResult::Ok : tModuleResult::ClassError;
}

tModuleResult DllUnregisterServer() {
  RegisterFactories(false);
  platform::Registry::Batch batch(Root());
  bool removed = true;
  for (const QString& key : {ClassKey(), ClassesKey(kProgramId), ClassesKey(kVersionIndependentProgramId)}) {
    // An absent key is passed over and does not count as a failure, so removing a class that was
    // never registered is no error here.
    if (Root().HasKey(key)) removed = Root().DeleteKey(key) && removed;
  }
  removed = batch.Commit() && removed;
  return removed ? tModuleResult::Ok : tModuleResult::ClassError;
}

}  // namespace oldcsfile
