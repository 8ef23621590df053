#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>

// The worker threads of the packet link, and the events they wait on.
namespace instruments {

/// An event that stays signalled until it is reset. Any thread may set, reset or test it; Thread::doWait waits on it.
class ManualEvent {
 public:
  void set();
  void reset();
  /// Whether it is signalled at this instant, without waiting.
  [[nodiscard]] bool isSet() const { return m_signalled; }

 private:
  std::atomic<bool> m_signalled = false;
};

/// Waits until the first of the events is signalled, and answers its position; nothing when the time runs out first.
[[nodiscard]] std::optional<std::size_t> WaitForFirstEvent(std::initializer_list<const ManualEvent*> events,
                                                           std::chrono::milliseconds limit);

/// Waits until `condition` holds, looking at it again each time any event is set; false when the time runs out first
/// (a negative limit waits without one). What the condition reads must change before the set that announces it, so
/// that a waiter that comes late to a short signal still sees what it announced.
[[nodiscard]] bool WaitUntilSignalled(const std::function<bool()>& condition, std::chrono::milliseconds limit);

/// Waits for the next of a stream of announcements: `count` goes up just before each set of an event that announces
/// it, which may be reset again a moment later. True when one came after the wait began, even if its thread ran only
/// after that moment; false when `cancel` is set or the time runs out first.
[[nodiscard]] bool WaitForAnnouncement(const std::atomic<std::uint64_t>& count, const ManualEvent& cancel,
                                       std::chrono::milliseconds limit);

/// The base of every active object of the packet link: it owns one thread that runs `threadMain`, which ends when a
/// stop is asked for. A subclass stops its thread in its own destructor, before its members go.
class Thread {
 public:
  /// The outcomes of doWait.
  static constexpr int kTimedOut = 0;
  static constexpr int kStopped = 1;
  static constexpr int kFirstEvent = 3;
  static constexpr double kNoLimit = -1;

  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  /// False when the thread cannot be created.
  virtual bool startThisThread();
  /// Asks the thread to end, without waiting for it.
  void stop();
  /// Waits three minutes at most.
  bool waitUntilThreadIsDead();
  bool stopAndWait();
  [[nodiscard]] bool isDead() const { return m_isDeadEvent.isSet(); }
  [[nodiscard]] bool isClosing() const { return m_isClosing; }

 protected:
  virtual void threadMain() = 0;
  /// Ends a wait of the thread's own in which a stop would not be seen, as one on its device. Called by stop.
  virtual void wakeForStop() {}
  /// Waits for a stop or for the first of the leading non-null events, for `seconds` (kNoLimit for no limit). Gives
  /// kStopped, kFirstEvent and up for e1 to e4, or kTimedOut.
  virtual int doWait(double seconds, ManualEvent* e1 = nullptr, ManualEvent* e2 = nullptr, ManualEvent* e3 = nullptr,
                     ManualEvent* e4 = nullptr);

 private:
  void run();
  /// Joins the thread once it has ended, unless it is the caller's own.
  void JoinEndedThread();

  std::atomic<bool> m_isClosing = false;
  std::mutex m_joinLock;
  std::thread m_thread;
  ManualEvent m_stopEvent;
  ManualEvent m_isDeadEvent;
};

}  // namespace instruments
