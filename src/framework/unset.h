#pragma once

namespace framework {

/// What a double holds when it holds no value.
inline constexpr double kUnset = -9.99e27;

/// Anything at or below this counts as unset, so that the mark survives rounding and unit conversion.
inline constexpr double kUnsetLimit = -9.99e7;

[[nodiscard]] constexpr bool IsSet(double value) {
  return value > kUnsetLimit;
}

}  // namespace framework
