#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "csselect/namespace.h"

namespace cscore {
class CVARNUDoc;
}

namespace csselect {

/// The selection library's one creatable class: it hands out automation documents, each of which runs the selection
/// wizard for its client. It is found by class identifier, and the documents by program identifier.
class CSelectionClassFactory {
 public:
  /// A new document; it lives until the client's last share goes.
  std::shared_ptr<CVARNUDoc> CreateInstance() const;
  /// A lock keeps the library loaded without a document.
  void LockServer(bool lock) const;
};

enum class tClassResult : std::uint32_t {
  Ok = 0,
  ClassNotAvailable = 0x80040111,
};

/// The library as a whole, set up on first use: its settings, the selection wizard that documents run, and the
/// documents' factory under both program identifiers.
class CSelectionLibraryApp {
 public:
  static CSelectionLibraryApp& Instance();

  /// Once; later calls do nothing.
  bool InitInstance();
  bool IsInitialised() const { return m_Initialised; }

 private:
  bool m_Initialised = false;
};

/// The class factory for the library's class identifier; none for any other.
tClassResult DllGetClassObject(const QString& classId, std::shared_ptr<CSelectionClassFactory>& factory);
/// Whether no document of the library is alive and no lock is held.
bool DllCanUnloadNow();

}  // namespace csselect
