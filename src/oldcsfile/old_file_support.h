#pragma once

#include <memory>
#include <mutex>

#include <QString>

#include "components/database/database.h"
#include "oldcsfile/old_database_file.h"

namespace oldcsfile {

/// The class that other programs create to read an old database file into a new database of the coordinate-system
/// database component, or to write such a database back.
inline constexpr char kClassId[] = "{22000001-3FB6-11D3-AB05-00105A719B2E}";
inline constexpr char kProgramId[] = "Morwick.CoordinateSystemDatabase.OldZCFFile.1";
inline constexpr char kVersionIndependentProgramId[] = "Morwick.CoordinateSystemDatabase.OldZCFFile";
inline constexpr char kLibraryFileName[] = "libHvnOldCsFile.so";

class IOldDatabaseFileImport {
 public:
  virtual ~IOldDatabaseFileImport() = default;
  /// A new database with the file's records; null after a failure.
  [[nodiscard]] virtual Result Import(const QString& fileName, std::shared_ptr<components::Database>& database) = 0;
};

class IOldDatabaseFileExport {
 public:
  virtual ~IOldDatabaseFileExport() = default;
  /// InvalidPointer without a file name or a database.
  [[nodiscard]] virtual Result Export(const QString& fileName, components::Database* database) = 0;
};

/// Both directions on one object, one call at a time: a call from another thread waits until the one running ends.
class ZCFFile final : public IOldDatabaseFileImport, public IOldDatabaseFileExport {
 public:
  ZCFFile();
  ~ZCFFile() override;
  ZCFFile(const ZCFFile&) = delete;
  ZCFFile& operator=(const ZCFFile&) = delete;

  [[nodiscard]] Result Import(const QString& fileName, std::shared_ptr<components::Database>& database) override;
  [[nodiscard]] Result Export(const QString& fileName, components::Database* database) override;

 private:
  std::mutex m_lock;
};

/// Creates the class's objects; each lives until the last share of it goes.
class ZCFFileClassFactory {
 public:
  std::shared_ptr<ZCFFile> CreateInstance() const;
  void LockServer(bool lock) const;
};

enum class tModuleResult : std::uint32_t {
  Ok = 0,
  ClassNotAvailable = 0x80040111,
  /// A key to be removed could not be deleted.
  ClassError = 0x80040201,
};

/// The factory for the class identifier, made once; none for another identifier.
tModuleResult DllGetClassObject(const QString& classId, std::shared_ptr<ZCFFileClassFactory>& factory);
/// Whether no object is alive and no lock is held.
bool DllCanUnloadNow();
/// Writes the class and its program identifiers into the registry's classes root and offers the class to components.
tModuleResult DllRegisterServer();
/// Removes what DllRegisterServer wrote; the classes root's "CLSID" key stays.
tModuleResult DllUnregisterServer();
/// The registry's classes root, "Software\Classes" of the machine's registry, and a key under it.
QString ClassesKey(const QString& key);

}  // namespace oldcsfile
