#pragma once

#include <cstdint>

#include <QString>

#include "diagreport/namespace.h"

// Result codes of the report's checks, in the 32-bit form that the report prints: a system error number becomes a
// code of the system facility (its low 16 bits or-ed with 0x80070000).
namespace diagreport {

using HResult = std::uint32_t;

inline constexpr HResult kOk = 0;
inline constexpr HResult kUnexpected = 0x8000FFFF;
inline constexpr HResult kOutOfMemory = 0x8007000E;
inline constexpr HResult kInvalidArgument = 0x80070057;
inline constexpr HResult kClassNotRegistered = 0x80040154;
inline constexpr HResult kInvalidClassString = 0x800401F3;
inline constexpr HResult kServerStartFailed = 0x80080005;

/// System error numbers of the codes above, as the report's texts name them.
enum class SystemError : std::uint32_t {
  FileNotFound = 2,
  PathNotFound = 3,
  AccessDenied = 5,
  NotEnoughMemory = 8,
  DiskFull = 112,
  ModuleNotFound = 126,
  BadExecutableFormat = 193,
  MoreData = 234,
};

[[nodiscard]] constexpr bool Failed(HResult code) {
  return (code & 0x80000000u) != 0;
}

/// A positive error number becomes a code of the system facility; zero and codes that already are results pass.
[[nodiscard]] constexpr HResult ResultFromSystemError(std::uint32_t error) {
  if (error == 0 || Failed(error)) return error;
  return (error & 0xFFFFu) | 0x80070000u;
}

[[nodiscard]] constexpr HResult ResultOf(SystemError error) {
  return ResultFromSystemError(static_cast<std::uint32_t>(error));
}

inline constexpr HResult kFileNotFound = ResultOf(SystemError::FileNotFound);
inline constexpr HResult kPathNotFound = ResultOf(SystemError::PathNotFound);
inline constexpr HResult kAccessDenied = ResultOf(SystemError::AccessDenied);

/// The code of a failed file-system call from its errno. A missing file is "path not found" when the folder that should
/// hold it is missing too.
[[nodiscard]] HResult ResultFromErrno(int error, const QString& path = {});

/// The system's sentence for a code, or nothing when it has none.
[[nodiscard]] QString SystemMessage(HResult code);

}  // namespace diagreport
