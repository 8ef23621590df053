#pragma once

#include <cstdint>

#include <QString>

#include "csselect/namespace.h"

namespace csselect {

/// The selection library's class as other programs find it in the registry's classes root.
inline constexpr char kClassId[] = "{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}";
inline constexpr char kProgramId[] = "Morwick.VARNU.2";
inline constexpr char kVersionIndependentProgramId[] = "Morwick.VARNU";
/// The library's file, beside the other libraries.
inline constexpr char kLibraryFileName[] = "libHvnCsSelect.so";

enum class tRegistrationResult : std::uint32_t {
  Ok = 0,
  /// A key to be removed could not be opened, was missing or could not be deleted.
  ClassError = 0x80040201,
};

/// The registry's classes root, "Software\Classes" of the machine's registry, and a key under it.
QString ClassesKey(const QString& key);
/// The library's full path.
QString LibraryPath();

/// Writes the class, its program identifiers, icon and version into the classes root, each value overwriting what
/// was there. Reports no failure.
tRegistrationResult RegisterServer();
/// Removes the class key and both program-identifier trees; every removal is tried, and any that fails answers
/// ClassError.
tRegistrationResult UnregisterServer();

}  // namespace csselect
