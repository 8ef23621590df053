// The exported functions that start and end the library, and with it the trace of its own screens.

#include "framework/ui/control_logger.h"
#include "instruments/instruments.h"
#include "instruments/library.h"
#include "instruments/messages.h"

namespace instruments {
namespace {

/// The name under which the switches file's control trace lists the library's screens.
constexpr auto kControlTraceName = "CON";

}  // namespace

bool iInitializeDLL(WindowHandle application) {
  SetInstrumentEventTarget(application);
  if (!Library().InitializeInstruments()) return false;
  StartControlTraceIfSwitchedOn(kControlTraceName, ResourceModule::Instruments);
  return true;
}

void iShutdownInstDll() {
  Library().Shutdown();
  GetControlLogger()->Stop(ResourceModule::Instruments);
}

}  // namespace instruments
