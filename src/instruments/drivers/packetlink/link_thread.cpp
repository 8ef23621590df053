#include "instruments/drivers/packetlink/link_thread.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kLongestWaitForDeath = 180'000ms;

/// One condition for all events: a set wakes every waiter, which then looks at the events it waits for. The packet
/// link has a handful of threads, so the spurious wake-ups cost nothing.
std::mutex& EventMutex() {
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& EventChanged() {
  static std::condition_variable changed;
  return changed;
}

/// Waits until the condition holds or the time runs out; false on time-out. A negative time waits without limit.
template <class Condition>
bool WaitFor(std::chrono::milliseconds limit, Condition condition) {
  std::unique_lock lock(EventMutex());
  if (limit < 0ms) {
    EventChanged().wait(lock, condition);
    return true;
  }
  return EventChanged().wait_for(lock, limit, condition);
}

}  // namespace

void ManualEvent::set() {
  {
    const std::scoped_lock lock(EventMutex());
    m_signalled = true;
  }
  EventChanged().notify_all();
}

void ManualEvent::reset() {
  const std::scoped_lock lock(EventMutex());
  m_signalled = false;
}

std::optional<std::size_t> WaitForFirstEvent(std::initializer_list<const ManualEvent*> events,
                                             std::chrono::milliseconds limit) {
  std::optional<std::size_t> first;
  const auto signalled = [&] {
    std::size_t index = 0;
    for (const ManualEvent* event : events) {
      if (event->isSet()) {
        first = index;
        return true;
      }
      ++index;
    }
    return false;
  };
  if (!WaitFor(limit, signalled)) return {};
  return first;
}

bool WaitUntilSignalled(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return WaitFor(limit, condition);
}

bool WaitForAnnouncement(const std::atomic<std::uint64_t>& count, const ManualEvent& cancel,
                         std::chrono::milliseconds limit) {
  // Only the count tells a new announcement: the event that wakes the waiter may still be set from one that came
  // before the wait began, and may be reset again between two looks at it.
  const std::uint64_t before = count;
  const auto came = [&] { return count != before; };
  return WaitUntilSignalled([&] { return came() || cancel.isSet(); }, limit) && came();
}

Thread::Thread() {
  // An object whose thread never started counts as dead.
  m_isDeadEvent.set();
}

Thread::~Thread() {
  if (!isDead()) stopAndWait();
  JoinEndedThread();
}

bool Thread::startThisThread() {
  JoinEndedThread();
  m_isClosing = false;
  m_isDeadEvent.reset();
  m_stopEvent.reset();
  try {
    const std::scoped_lock lock(m_joinLock);
    m_thread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    WriteTrafficLog("Thread: the thread could not be created\n");
    m_isDeadEvent.set();
    return false;
  }
  return true;
}

void Thread::run() {
  threadMain();
  m_isDeadEvent.set();
}

void Thread::stop() {
  m_isClosing = true;
  m_stopEvent.set();
  wakeForStop();
}

bool Thread::waitUntilThreadIsDead() {
  const bool dead = WaitFor(kLongestWaitForDeath, [this] { return m_isDeadEvent.isSet(); });
  if (dead) JoinEndedThread();
  return dead;
}

void Thread::JoinEndedThread() {
  // A link that drops is closed by whoever hears of it first, and by the connection being made: each waits for the
  // thread's end, and only one of them may join it.
  const std::scoped_lock lock(m_joinLock);
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool Thread::stopAndWait() {
  stop();
  return waitUntilThreadIsDead();
}

int Thread::doWait(double seconds, ManualEvent* e1, ManualEvent* e2, ManualEvent* e3, ManualEvent* e4) {
  if (m_isClosing) return kStopped;

  // The events are the leading ones given: a null ends the list.
  std::array<ManualEvent*, 4> events{e1, e2, e3, e4};
  std::size_t count = 0;
  while (count < events.size() && events[count]) ++count;

  int outcome = kTimedOut;
  const auto signalled = [&] {
    if (m_stopEvent.isSet()) {
      outcome = kStopped;
      return true;
    }
    for (std::size_t index = 0; index < count; ++index) {
      if (events[index]->isSet()) {
        outcome = kFirstEvent + static_cast<int>(index);
        return true;
      }
    }
    return false;
  };
  const auto limit = seconds == kNoLimit ? -1ms : std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  if (!WaitFor(limit, signalled)) return kTimedOut;
  if (outcome == kStopped) m_isClosing = true;
  return outcome;
}

}  // namespace instruments
