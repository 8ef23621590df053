#include "rtk/receiver/service_thread.h"

#include <QtGlobal>

#include "platform/system/ui_thread.h"

namespace rtk {

bool EndThreadWithin(std::thread& thread, const std::atomic<bool>& finished, platform::Clock::duration limit) {
  if (!platform::WaitServingWorkers([&finished] { return finished.load(); }, limit)) {
    // It may still touch its receiver; that is a smaller harm than a program that never answers again.
    qWarning("A receiver thread did not end within the time allowed and was given up");
    thread.detach();
    return false;
  }
  thread.join();
  return true;
}

}  // namespace rtk
