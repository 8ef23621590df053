#include "instruments/ui/driver_settings_page.h"

#include "instruments/instrument.h"
#include "instruments/library.h"

namespace instruments {

void RunWithPortOpen(CInstrument& instrument, const std::function<void()>& command) {
  const CInstrumentLock lock(instrument);
  instrument.ClearCancel();
  const bool opened = !instrument.IsPortOpen() && instrument.CheckOpenCom();
  command();
  // The page's command has run; a port that will not close stays in the pool, where the next command finds it open.
  if (opened) std::ignore = Library().ReleasePort(instrument);
}

}  // namespace instruments
