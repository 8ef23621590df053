#include "instruments/drivers/robotic/kept_modes.h"

#include "instruments/logs.h"

namespace instruments {

bool SendKeptModes(std::atomic<bool>& kept, const std::function<void()>& apply,
                   const std::function<bool()>& connecting) {
  if (!kept.exchange(false)) return connecting();
  WriteTrafficLog("Sending the instrument settings kept while the link was away.");
  apply();
  if (connecting()) return true;
  kept = true;
  return false;
}

}  // namespace instruments
