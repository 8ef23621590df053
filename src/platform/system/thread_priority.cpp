#include "platform/system/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

/// The weakest share that a thread of ordinary scheduling can have.
constexpr int kLowestNiceness = 19;

}  // namespace

void LowerCurrentThreadPriority() {
  // A Linux thread has a niceness of its own, addressed by its thread id.
  static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestNiceness));
}

}  // namespace platform
