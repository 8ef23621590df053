#pragma once

#include <cstddef>
#include <span>

namespace platform {

/// A buffer for a large file read whole, in memory aligned to 2 MiB that the system is asked to back with large pages:
/// filling it takes a fault for every 2 MiB, where memory of the general heap takes one every 4 KiB. Where the system
/// will not use large pages it is ordinary memory.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  /// Empty when the system has no memory for it.
  explicit LargeBuffer(std::size_t size) noexcept;
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  [[nodiscard]] std::span<char> Bytes() const { return {m_start, m_size}; }
  [[nodiscard]] bool IsEmpty() const { return m_size == 0; }

 private:
  char* m_start = nullptr;
  std::size_t m_size = 0;
  std::size_t m_mapped = 0;  ///< the size of the mapping, in whole large pages
};

}  // namespace platform
