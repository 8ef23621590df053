#pragma once

#include <functional>
#include <memory>

#include <QString>

// The computer going to sleep and waking again, as the system's login manager announces it on the system bus.
namespace platform {

/// Tells the program that the computer is about to sleep and that it has woken, on the thread that made the watch and
/// from that thread's event loop. While it watches it holds the login manager's delay lock, so that the computer goes
/// to sleep only once the notice before it has been handled, or once the manager's longest delay has passed; the lock
/// is taken again on waking. Without a login manager on the bus nothing is told.
class SleepWatch {
 public:
  SleepWatch(std::function<void()> beforeSleep, std::function<void()> afterWake);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  /// Whether the login manager's announcements reach this watch.
  [[nodiscard]] bool IsWatching() const;

  /// For tests: the login manager is watched on the bus at that address instead of the system bus; empty gives it
  /// back. Watches made before keep their bus.
  static void UseBus(const QString& address);

 private:
  struct Watch;
  std::unique_ptr<Watch> m_watch;
};

}  // namespace platform
