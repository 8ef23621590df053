#pragma once

#include <atomic>
#include <chrono>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/namespace.h"
#include "platform/system/clock.h"

namespace instruments {

/// What a transport does when it has been silent too long, and when its peer has.
class KeepAliveHandler {
 public:
  virtual ~KeepAliveHandler() = default;
  virtual void SendKeepAlive() = 0;
  virtual void KeepAliveTimeout() = 0;
};

/// Watches a transport that must not stay silent: when nothing has been sent for longer than the keep-alive interval,
/// it asks the handler, on its own thread and every poll, until a send is noted.
class KeepAliveMonitor : public Thread {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr Milliseconds kPollInterval{100};

  KeepAliveMonitor();
  ~KeepAliveMonitor() override;

  void setHandler(KeepAliveHandler* handler) { m_handler = handler; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  void setKeepAliveInterval(Milliseconds interval) { m_keepAliveInterval = interval; }
  /// Kept for the transports; the monitor does not use it.
  void setSecondInterval(Milliseconds interval) { m_secondInterval = interval; }
  void noteSent() { m_lastSent = Clock::now(); }
  void noteReceived() { m_lastReceived = Clock::now(); }

 protected:
  void threadMain() override;

 private:
  std::atomic<Clock::time_point> m_lastReceived;
  std::atomic<Clock::time_point> m_lastSent;
  std::atomic<Milliseconds> m_keepAliveInterval{Milliseconds(1000)};
  std::atomic<Milliseconds> m_secondInterval{Milliseconds(2000)};
  std::atomic<bool> m_enabled = false;
  std::atomic<KeepAliveHandler*> m_handler = nullptr;
};

}  // namespace instruments
