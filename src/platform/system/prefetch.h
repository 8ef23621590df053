#pragma once

#include <cstddef>

namespace platform {

/// Asks the processor for memory that is about to be read, without waiting for it. A walk that goes from one object
/// to another scattered over more memory than the caches hold waits for each in turn; asked for a few steps ahead, the
/// reads overlap. Nothing is read, so a null or stale address does no harm.
inline void Prefetch(const void* memory, std::size_t size) {
  constexpr std::size_t kCacheLine = 64;  // bytes
  if (!memory || size == 0) return;
  const char* bytes = static_cast<const char*>(memory);
  for (std::size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(bytes + offset);
  __builtin_prefetch(bytes + size - 1);
}

template <typename Object>
void Prefetch(const Object* object) {
  Prefetch(object, sizeof(Object));
}

}  // namespace platform
