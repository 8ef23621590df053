#pragma once

#include <cstdint>

#include "valueconv/namespace.h"

namespace valueconv {

/// The result codes of the converters, which their callers test. Bad text is never an error: a parse reports it
/// through its success flag.
enum class [[nodiscard]] Result : std::uint32_t {
  Ok = 0,
  /// Success, but nothing changed: the container refused the edit.
  False = 1,
  /// Success, but the property was not changed: angle numbers are never grouped.
  GroupingIgnored = 0x01130001,
  InvalidArgument = 0x80070057,
  OutOfMemory = 0x8007000E,
  Unexpected = 0x8000FFFF,
  Fail = 0x80004005,
  Pointer = 0x80004003,
  ResourceNameNotFound = 0x80070716,
  ResourceLanguageNotFound = 0x80070717,
  /// The component lacks the string table of the requested language.
  LanguageNotCarried = 0x81130001,
};

[[nodiscard]] constexpr bool Succeeded(Result result) {
  return (static_cast<std::uint32_t>(result) >> 31) == 0;
}
[[nodiscard]] constexpr bool Failed(Result result) {
  return !Succeeded(result);
}

/// A locale identifier: language in the low ten bits, sublanguage above them; 0 selects no locale.
using Lcid = std::uint32_t;

}  // namespace valueconv
