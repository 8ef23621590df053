#include "instruments/drivers/robotic/kept_modes.h"

#include "instruments/logs.h"

namespace instruments {

bool SendKeptModes(std::atomic<bool>& kept, const std::function<void()>& apply,
                   const std::function<bool()>& connecting) {
  // Settings kept again as these go, the link not yet counted as back, go too before it is.
  while (kept.exchange(false)) {
    WriteTrafficLog("Sending the instrument settings kept while the link was away.");
    apply();
    if (!connecting()) {
      kept = true;
      return false;
    }
  }
  return connecting();
}

}  // namespace instruments
