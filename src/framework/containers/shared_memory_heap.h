#pragma once

#include <cstddef>

namespace framework {

/// The heap for untyped blocks of job data: a front on the ordinary allocator, and so safe on any thread.
/// Exhausted memory gives null; nothing is thrown.
class CSharedMemoryHeap {
 public:
  [[nodiscard]] static void* Allocate(std::size_t size);
  static void Free(void* block);
  /// Keeps the contents up to the smaller size. The block may move; a null block is a new allocation.
  [[nodiscard]] static void* Reallocate(void* block, std::size_t size);
  /// Block sizes are not recorded, so this is always 0.
  [[nodiscard]] static std::size_t GetSize(const void* block);
  /// Marks a good moment to return unused memory. The allocator does that by itself, so nothing is needed here.
  static void Trim() {}
};

[[nodiscard]] inline void* SharedHeapAlloc(std::size_t size) {
  return CSharedMemoryHeap::Allocate(size);
}
inline void SharedHeapFree(void* block) {
  CSharedMemoryHeap::Free(block);
}

}  // namespace framework
