/*
 * Lets worker threads have functions run on the user-interface thread, and lets that thread wait
 * for work without leaving them stuck. A worker puts its call in a queue guarded by one lock,
 * posts a wake-up and blocks on a promise. The user-interface thread takes the calls out in order,
 * from its event loop or between two polls of a wait, and runs each one after letting go of the
 * lock, so that others can queue meanwhile.
 */
#include "platform/system/ui_thread.h"

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kPollInterval{2};

const std::thread::id g_uiThread = std::this_thread::get_id();

// The function is borrowed, not copied: the caller stays blocked until the promise is answered,
// which keeps it alive.
struct Call {
  const std::function<void()>* function;
  std::promise<bool> served;
};

std::mutex g_lock;
std::deque<Call> g_calls;

std::optional<Call> TakeCall() {
  const std::scoped_lock lock(g_lock);
  if (g_calls.empty()) return std::nullopt;
  Call call = std::move(g_calls.front());
  g_calls.pop_front();
  return call;
}

void RefuseWorkerCalls() {
  while (auto call = TakeCall()) call->served.set_value(false);
}

}  // namespace

bool IsUiThread() {
  return std::this_thread::get_id() == g_uiThread;
}

bool CallOnUiThread(const std::function<void()>& function) {
  if (IsUiThread()) {
    function();
    return true;
  }
  if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return false;
  static std::once_flag refusedAtExit;
  std::call_once(refusedAtExit, qAddPostRoutine, RefuseWorkerCalls);

  std::unique_lock lock(g_lock);
  // The future is taken under the lock, as the call may be moved out of the queue once that is
  // free.
  std::future<bool> served = g_calls.emplace_back(Call{&function, {}}).served.get_future();
  lock.unlock();
  QMetaObject::invokeMethod(QCoreApplication::instance(), ServeWorkerCalls, Qt::QueuedConnection);
  return served.get();
}

void ServeWorkerCalls() {
  if (!IsUiThread()) return;
  while (auto call = TakeCall()) {
    (*call->function)();
    call->served.set_value(true);
  }
}

bool WaitServingWorkers(const std::function<bool()>& done, Clock::duration limit) {
  const Deadline deadline(limit);
  while (!done()) {
    if (deadline.HasPassed()) return false;
    ServeWorkerCalls();
    Clock::Sleep(kPollInterval);
  }
  return true;
}

void RunOffUiThread(const std::function<void()>& work) {
  if (!IsUiThread() || !QCoreApplication::instance()) {
    work();
    return;
  }
  QEventLoop loop;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work();
    done = true;
    // A call posted to the loop is dropped with it, should the loop never have run.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  // If the work ends just after this check, the quit already posted ends the loop once it runs.
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
}

}  // namespace platform
