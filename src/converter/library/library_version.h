#pragma once

#include "converter/namespace.h"

namespace converter {

/// The converter's release, written into the note of every job that it creates.
inline constexpr const char* kConverterFileVersion = "5.7.0";
/// The same release in four parts, for the head of a RAW file.
inline constexpr const char* kConverterProductVersion = "5.7.0.0";

}  // namespace converter
