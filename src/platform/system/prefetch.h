#pragma once

#include <cstddef>

namespace platform {

namespace detail {

/// `Locality` runs from 0, memory read once and soon, to 3, memory that should stay in every cache.
template <int Locality>
void PrefetchLines(const void* memory, std::size_t size) {
  constexpr std::size_t kCacheLine = 64;  // bytes
  if (!memory || size == 0) return;
  const char* bytes = static_cast<const char*>(memory);
  for (std::size_t offset = 0; offset < size; offset += kCacheLine) __builtin_prefetch(bytes + offset, 0, Locality);
  __builtin_prefetch(bytes + size - 1, 0, Locality);
}

}  // namespace detail

/// Asks the processor for memory that is about to be read, without waiting for it. A walk that goes from one object
/// to another scattered over more memory than the caches hold waits for each in turn; asked for a few steps ahead, the
/// reads overlap. Nothing is read, so a null or stale address does no harm.
inline void Prefetch(const void* memory, std::size_t size) {
  constexpr int kEveryCache = 3;
  detail::PrefetchLines<kEveryCache>(memory, size);
}

template <typename Object>
void Prefetch(const Object* object) {
  Prefetch(object, sizeof(Object));
}

/// The same for memory that is read only after other work, which would push it out of the innermost cache: it is asked
/// for as memory that need not stay there.
inline void PrefetchForLater(const void* memory, std::size_t size) {
  constexpr int kOuterCaches = 1;
  detail::PrefetchLines<kOuterCaches>(memory, size);
}

}  // namespace platform
