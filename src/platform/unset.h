#pragma once

namespace platform {

/// What a real number holds when it has no value, in memory and in our files.
inline constexpr double kUnset = -9.99e27;

[[nodiscard]] constexpr bool IsSet(double value) {
  return value > -9.99e7;
}

}  // namespace platform
