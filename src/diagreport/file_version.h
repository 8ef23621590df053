#pragma once

#include <cstdint>

#include <QString>

#include "diagreport/error_codes.h"

// The version texts of a program or library. Our own files carry a version block in a section of their own (see
// cmake/version_block.cpp.in); a system library's version is the numbers that its file name ends with, as in
// "libz.so.1.2.13", when each fits a field of a version block.
namespace diagreport {

/// A version text holds at most this many characters and its terminating zero.
inline constexpr int kVersionTextCapacity = 16;

/// The four numbers "a.b.c.d": the high and low halves of `mostSignificant`, then of `leastSignificant`. Fails with
/// kInvalidArgument, and writes nothing, when the text and its terminating zero do not fit `capacity`; a capacity of 0
/// writes nothing and succeeds.
[[nodiscard]] HResult FormatVersionNumber(std::uint32_t mostSignificant, std::uint32_t leastSignificant, int capacity,
                                          QString& out);

/// Both versions of a file. kFileNotFound or kPathNotFound for a missing file; kUnexpected for a file that exists but
/// has no version.
[[nodiscard]] HResult GetFileVersionText(const QString& path, QString& fileVersion, QString& productVersion);

/// The version of a file, or "?" when it has none, as the report's header and the About box show it.
[[nodiscard]] QString FileVersionOrQuestionMark(const QString& path);

/// The folder of the system's own libraries: the one that the C library was loaded from.
[[nodiscard]] QString SystemLibraryFolder();

/// The running program's own file.
[[nodiscard]] QString ProgramFilePath();

}  // namespace diagreport

namespace diagreport {

/// The full form of a path, with links and relative parts resolved. kFileNotFound or kPathNotFound when it does not
/// exist.
[[nodiscard]] HResult GetLongPathText(const QString& path, QString& out);

}  // namespace diagreport
