#pragma once

namespace platform {

/// Lets the calling thread give way to every other thread of the program, for background work such as drawing base
/// maps that must never slow the user interface. A system that refuses leaves the thread as it was.
void LowerCurrentThreadPriority();

}  // namespace platform
