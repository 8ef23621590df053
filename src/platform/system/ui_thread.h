#pragma once

#include <functional>

#include "platform/system/clock.h"

// The user-interface thread is the one that started the program. Only it touches windows.
namespace platform {

[[nodiscard]] bool IsUiThread();

/// Runs the function on the user-interface thread and waits for it. False, with the function not run, when a worker
/// asks and there is no application object, or that goes before the call is served.
bool CallOnUiThread(const std::function<void()>& function);

/// Runs the calls that workers are waiting on, and nothing else of the event queue. Does nothing on other threads.
void ServeWorkerCalls();

/// Polls `done` until it holds or the time is up, and says which. On the user-interface thread it serves workers' calls
/// meanwhile, so it is the way to wait for a worker that may put a question to the surveyor.
bool WaitServingWorkers(const std::function<bool()>& done, Clock::duration limit = std::chrono::hours(24));

}  // namespace platform
