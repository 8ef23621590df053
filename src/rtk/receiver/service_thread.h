#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/system/clock.h"

namespace rtk {

/// How long a receiver's thread has to end once it is told to stop, before it is given up.
inline constexpr std::chrono::milliseconds kThreadStopLimit{10'000};

/// Waits up to `limit` for a thread that has been told to stop and sets `finished` as it ends, and joins it. A thread
/// may be putting a question to the surveyor as it is stopped, so the user-interface thread serves such calls while
/// it waits. A thread still running at the limit is abandoned. False when it was.
bool EndThreadWithin(std::thread& thread, const std::atomic<bool>& finished, platform::Clock::duration limit);

/// One of a receiver's service threads, with the signal that stops it. It counts as set from its start until it
/// clears itself or is stopped; a thread that has ended is joined before the next one starts, and stopping waits for
/// it, so that the receiver is not destroyed under it, unless it does not end within the stop limit.
class ServiceThread {
 public:
  ServiceThread() = default;
  ~ServiceThread() { Stop(); }
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  /// False when it is set already or cannot be started.
  template <class Body>
  bool Start(Body body) {
    if (m_set) return false;
    if (m_thread.joinable()) m_thread.join();
    {
      const std::scoped_lock lock(m_lock);
      m_stopRequested = false;
    }
    m_finished = false;
    m_set = true;
    try {
      m_thread = std::thread([this, body = std::move(body)]() mutable {
        body();
        m_finished = true;
      });
    } catch (const std::system_error&) {
      m_set = false;
      return false;
    }
    return true;
  }

  /// Signals the thread and waits for it to end, or gives it up after the stop limit. False when it was given up.
  bool Stop() {
    {
      const std::scoped_lock lock(m_lock);
      m_stopRequested = true;
    }
    m_signal.notify_all();
    bool ended = true;
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
      ended = EndThreadWithin(m_thread, m_finished, kThreadStopLimit);
    }
    m_set = false;
    return ended;
  }

  /// For the thread itself: waits up to the period, and says whether it is to stop.
  [[nodiscard]] bool WaitForStop(std::chrono::milliseconds period) {
    std::unique_lock lock(m_lock);
    return m_signal.wait_for(lock, platform::Clock::RealTime(period), [this] { return m_stopRequested; });
  }
  [[nodiscard]] bool IsStopRequested() {
    const std::scoped_lock lock(m_lock);
    return m_stopRequested;
  }

  [[nodiscard]] bool IsSet() const { return m_set; }
  /// For the thread itself, as it ends.
  void Clear() { m_set = false; }

 private:
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_signal;
  bool m_stopRequested = false;
  std::atomic<bool> m_set = false;
  std::atomic<bool> m_finished = false;
};

}  // namespace rtk
