/*
 * Maps private pages straight from the system and unmaps them with their owner. A size of zero, a
 * failed mapping and a move all leave a null start and a size of zero, by which the destructor
 * knows that it has nothing to unmap.
 */
#include "platform/system/large_buffer.h"

#include <sys/mman.h>

#include <utility>

namespace platform {

LargeBuffer::LargeBuffer(std::size_t size) noexcept {
  if (size == 0) return;
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) return;
  m_start = static_cast<char*>(memory);
  m_size = size;
}

LargeBuffer::~LargeBuffer() {
  if (m_start) munmap(m_start, m_size);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_start(std::exchange(other.m_start, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    // Takes over the old mapping and unmaps it at the end of this block.
    LargeBuffer gone(std::move(*this));
    m_start = std::exchange(other.m_start, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

}  // namespace platform
