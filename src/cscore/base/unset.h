#pragma once

#include "cscore/namespace.h"

namespace cscore {

/// What a double of the coordinate-system core holds when it has no value: in records, parameter blocks and streams.
inline constexpr double kUnset = 1e308;

[[nodiscard]] constexpr bool IsSet(double value) {
  return value != kUnset;
}

}  // namespace cscore
