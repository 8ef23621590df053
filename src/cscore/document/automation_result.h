#pragma once

#include <cstdint>

#include "components/result_code.h"

namespace cscore {

/// What the document's automation methods answer: the system's codes, the document's own, and the outside
/// component's, which pass unchanged.
enum class tAutomationResult : std::uint32_t {
  Ok = 0,
  InvalidArgument = 0x80070057,
  Unexpected = 0x8000FFFF,
  NotImplemented = 0x80004001,
  OutOfMemory = 0x8007000E,
  /// A remote edit of the file is going on.
  InUse = 0x80030100,
  CannotOpenFile = 0x81000001,
  CannotWriteFile = 0x81000003,
  NotFound = 0x81000004,
  /// No block can be made or read, or the block is too new for the document's own reader.
  NoBlock = 0x8100001B,
};

constexpr bool Failed(tAutomationResult result) {
  return static_cast<std::int32_t>(result) < 0;
}

constexpr tAutomationResult FromComponent(components::ResultCode code) {
  return static_cast<tAutomationResult>(code);
}

}  // namespace cscore
