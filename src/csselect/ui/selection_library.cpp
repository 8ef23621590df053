/*
 * Makes the library's documents available to clients and lends them the selection wizard.
 * DllGetClassObject sets the library up through InitInstance and hands out a factory, whose
 * documents then reach RunSelectionSheet through the registered wizard function. Two counters, one
 * for living documents and one for locks, decide in DllCanUnloadNow whether the library may go.
 */
#include "csselect/ui/selection_library.h"

#include <atomic>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/document/selection_wizard.h"
#include "csselect/registration.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/system/components.h"
#include "platform/system/messages.h"
#include "platform/ui/window.h"

namespace csselect {
namespace {

std::atomic<int> liveDocuments = 0;
std::atomic<int> serverLocks = 0;

/// The wizard over the caller's window, as the selection methods run it.
std::optional<tSelectionChoice> RunSelectionSheet(const tSelectionRequest& request) {
  Window* owner = Window::FromHandle(request.m_Owner);
  CLoadGeodeticSystemSheet sheet(request.m_Document, request.m_InitialKey, request.m_InitialBlock,
                                 static_cast<std::uint32_t>(request.m_Flags), owner ? &owner->GetTopLevel() : nullptr);
  // A wizard that does not end with success yields no choice at all, so nothing half chosen gets
  // out.
  if (!sheet.RunWizard()) return std::nullopt;
  return tSelectionChoice{sheet.GetChosenSystem(),     sheet.GetChosenDatum(), sheet.GetChosenGeoid(),
                          sheet.GetChosenSeparation(), sheet.GetUnits(),       sheet.BuildSystemKey()};
}

}  // namespace

std::shared_ptr<CVARNUDoc> CSelectionClassFactory::CreateInstance() const {
  ++liveDocuments;
  // The custom deleter ties the count to the last share, wherever the client drops it. It counts
  // down after the delete, so the library does not report itself unloadable while a destructor is
  // still running.
  return std::shared_ptr<CVARNUDoc>(new CVARNUDoc(), [](CVARNUDoc* document) {
    delete document;
    --liveDocuments;
  });
}

void CSelectionClassFactory::LockServer(bool lock) const {
  // Locks add up: two locks need two releases before the count is back at zero.
  serverLocks += lock ? 1 : -1;
}

CSelectionLibraryApp& CSelectionLibraryApp::Instance() {
  static CSelectionLibraryApp app;
  return app;
}

bool CSelectionLibraryApp::InitInstance() {
  if (m_Initialised) return true;
  // Set before the work below, so a call made during the setup returns at once instead of
  // registering everything twice.
  m_Initialised = true;
  // Documents run after they say so; the client's window learns from this message that the wizard is gone.
  (void)platform::RegisterWindowMessage("VARNURestoreWaitCursor");
  const platform::ComponentFactory<CVARNUDoc> create = [] { return CSelectionClassFactory().CreateInstance(); };
  platform::RegisterComponent<CVARNUDoc>(kProgramId, create);
  platform::RegisterComponent<CVARNUDoc>(kVersionIndependentProgramId, create);
  SetSelectionWizard(RunSelectionSheet);
  return GetAppManager().Initialise();
}

tClassResult DllGetClassObject(const QString& classId, std::shared_ptr<CSelectionClassFactory>& factory) {
  // Cleared first, so a caller with an unknown class identifier is not left holding an earlier
  // factory.
  factory.reset();
  if (classId.compare(QString::fromLatin1(kClassId), Qt::CaseInsensitive) != 0) return tClassResult::ClassNotAvailable;
  (void)CSelectionLibraryApp::Instance().InitInstance();
  factory = std::make_shared<CSelectionClassFactory>();
  return tClassResult::Ok;
}

bool DllCanUnloadNow() {
  return liveDocuments == 0 && serverLocks == 0;
}

}  // namespace csselect
