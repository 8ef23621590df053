#pragma once

#include <QString>

#include "converter/namespace.h"

namespace converter {

/// A text of the converter's own table; empty, and reported, when it has none.
[[nodiscard]] QString LoadResourceText(TextId id);
/// The converter's release in four parts, as a RAW file's head names it.
[[nodiscard]] QString GetLibraryVersionText();

}  // namespace converter
