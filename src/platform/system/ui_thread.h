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

/// Runs the work on a thread of its own and returns when it is done. On the user-interface thread the windows keep
/// painting, their timers run and workers' calls are served meanwhile; the surveyor's input waits until the work is
/// done. It is the way to make a call that can wait on the network from a screen. The work must touch no window.
void RunOffUiThread(const std::function<void()>& work);

}  // namespace platform
