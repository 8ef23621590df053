#include "platform/system/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <tuple>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

}  // namespace

LargeBuffer::LargeBuffer(std::size_t size) noexcept {
  if (size == 0) return;
  const std::size_t mapped = RoundUp(size, kLargePage);
  // A large page more than asked for, whose ends are given back so that the buffer starts on a large page.
  void* memory = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t aligned = RoundUp(start, kLargePage);
  if (aligned > start) munmap(memory, aligned - start);
  if (const std::uintptr_t end = start + mapped + kLargePage; end > aligned + mapped) {
    munmap(reinterpret_cast<void*>(aligned + mapped), end - aligned - mapped);
  }
  m_start = reinterpret_cast<char*>(aligned);
  m_size = size;
  m_mapped = mapped;
  std::ignore = madvise(m_start, m_mapped, MADV_HUGEPAGE);  // refused, the buffer is ordinary memory
}

LargeBuffer::~LargeBuffer() {
  if (m_start) munmap(m_start, m_mapped);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_start(std::exchange(other.m_start, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    LargeBuffer gone(std::move(*this));
    m_start = std::exchange(other.m_start, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_mapped = std::exchange(other.m_mapped, 0);
  }
  return *this;
}

}  // namespace platform
