#pragma once

#include <cstdint>

#include "framework/namespace.h"
#include "platform/system/clock.h"

namespace framework {

/// The clock in milliseconds, for where a 32-bit tick is stored or sent. The unsigned difference of two ticks is the
/// time between them, also across the counter's wrap. For a time-out, prefer Deadline.
[[nodiscard]] inline std::uint32_t GetTickCountNoWrap() {
  return static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
}

}  // namespace framework
