#pragma once

#include <cstddef>
#include <span>

namespace platform {

/// A buffer for a large file read whole, whose pages the system gives out all at once as it maps them, where memory of
/// the general heap takes a fault for every 4 KiB as it is filled. They are ordinary pages: large ones, which the
/// system must first find and back, cost a read of 36 MB 6 ms at one time and 77 ms at another on a busy machine.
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
};

}  // namespace platform
