/*
 * Keeps one callback per owner address in a mutex-guarded, process-wide map, and runs them all on
 * request.
 */
#include "framework/run_memory.h"

#include <map>
#include <mutex>

namespace framework {
namespace {

/// A memory may first be made on a worker's thread.
struct Memories {
  std::mutex mutex;
  std::map<const void*, std::function<void()>> forgetters;
};

// A static owner that registers in its constructor completes this static first, so the map
// outlives it and its destructor can still erase.
Memories& TheMemories() {
  static Memories memories;
  return memories;
}

}  // namespace

void RememberForTheRun(const void* owner, std::function<void()> forget) {
  Memories& memories = TheMemories();
  const std::scoped_lock lock(memories.mutex);
  memories.forgetters[owner] = std::move(forget);
}

void ForgetForTheRun(const void* owner) {
  Memories& memories = TheMemories();
  const std::scoped_lock lock(memories.mutex);
  memories.forgetters.erase(owner);
}

void ForgetRunMemory() {
  Memories& memories = TheMemories();
  const std::scoped_lock lock(memories.mutex);
  // The lock is held and not recursive, so a callback must not register or remove an owner.
  for (const auto& [owner, forget] : memories.forgetters) forget();
}

}  // namespace framework
