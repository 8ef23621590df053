#pragma once

#include <cstddef>

namespace platform {

/// Asks the processor for the memory of an object that is about to be read, without waiting for it. A walk that goes
/// from one object to another scattered over more memory than the caches hold waits for each in turn; asked for a few
/// steps ahead, the reads overlap. Nothing is read, so a null or stale pointer does no harm.
template <typename Object>
void Prefetch(const Object* object) {
  constexpr std::size_t kCacheLine = 64;  // bytes
  if (!object) return;
  const char* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(Object); offset += kCacheLine) __builtin_prefetch(bytes + offset);
  __builtin_prefetch(bytes + sizeof(Object) - 1);
}

}  // namespace platform
