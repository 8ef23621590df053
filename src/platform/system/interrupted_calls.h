#pragma once

#include <cerrno>

namespace platform {

/// Calls a system function again for as long as a signal interrupts it (-1 with EINTR); its last result.
template <typename Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

}  // namespace platform
