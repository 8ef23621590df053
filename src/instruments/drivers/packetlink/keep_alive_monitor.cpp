/*
 * Polls the time of the last send and prompts the handler while the link has been silent longer
 * than the keep-alive interval.
 */
#include "instruments/drivers/packetlink/keep_alive_monitor.h"

#include "instruments/logs.h"

namespace instruments {

KeepAliveMonitor::KeepAliveMonitor() : m_lastReceived(Clock::now()), m_lastSent(Clock::now()) {}

KeepAliveMonitor::~KeepAliveMonitor() {
  if (!isDead()) {
    WriteTrafficLog("KeepAliveMonitor: stopped as it goes\n");
    stopAndWait();
  }
}

void KeepAliveMonitor::threadMain() {
  while (!isClosing()) {
    Clock::Sleep(kPollInterval);
    // One load serves both the test and the call, so a concurrent setHandler cannot slip a null
    // between them.
    KeepAliveHandler* handler = m_handler;
    if (!handler) continue;
    if (m_enabled && Clock::now() > m_lastSent.load() + m_keepAliveInterval.load()) handler->SendKeepAlive();
  }
}

}  // namespace instruments
