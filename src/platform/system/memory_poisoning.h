#pragma once

#include <cstddef>

// The address sanitizer's header comes with its runtime, which only a sanitizer build installs: it is included only
// where the compiler says that the sanitizer is on.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(PLATFORM_ADDRESS_SANITIZER) && defined(__SANITIZE_ADDRESS__)
#define PLATFORM_ADDRESS_SANITIZER 1
#endif

#if defined(PLATFORM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

/// Marks memory that a pool keeps but nobody owns, so that the address sanitizer reports a read or write of it as of
/// freed memory. Without the sanitizer it does nothing.
inline void PoisonMemory([[maybe_unused]] const void* memory, [[maybe_unused]] std::size_t size) {
#if defined(PLATFORM_ADDRESS_SANITIZER)
  __asan_poison_memory_region(memory, size);
#endif
}

/// Gives memory that `PoisonMemory` marked back to its new owner.
inline void UnpoisonMemory([[maybe_unused]] const void* memory, [[maybe_unused]] std::size_t size) {
#if defined(PLATFORM_ADDRESS_SANITIZER)
  __asan_unpoison_memory_region(memory, size);
#endif
}

}  // namespace platform
