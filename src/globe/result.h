#pragma once

#include <cstdint>

#include "globe/namespace.h"

namespace globe {

/// The result codes of the control's members, which hosts test.
enum class Result : std::uint32_t {
  Ok = 0,
  /// Success, but nothing changed: the container refused the edit.
  False = 1,
  Unexpected = 0x8000FFFF,
  Fail = 0x80004005,
  Pointer = 0x80004003,
  OutOfMemory = 0x8007000E,
  InvalidArgument = 0x80070057,
};

[[nodiscard]] constexpr bool Succeeded(Result result) {
  return (static_cast<std::uint32_t>(result) >> 31) == 0;
}

}  // namespace globe
