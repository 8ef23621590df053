#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace test {

/// While it lives, no file of the process grows past `bytes`: a write that would is refused, as a full card refuses
/// it, rather than ending the process. A file already longer cannot grow at all. Held on one thread, it limits all.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
};

}  // namespace test
