#include "framework/containers/shared_memory_heap.h"

#include <cstdlib>

namespace framework {

void* CSharedMemoryHeap::Allocate(std::size_t size) {
  return std::malloc(size);
}
void CSharedMemoryHeap::Free(void* block) {
  std::free(block);
}
void* CSharedMemoryHeap::Reallocate(void* block, std::size_t size) {
  return std::realloc(block, size);
}
std::size_t CSharedMemoryHeap::GetSize(const void* /*block*/) {
  return 0;
}

}  // namespace framework
