#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "devices/inst_header.h"
#include "jobfile/records/level_records.h"

namespace corvane {

/// How levels are read with the active instrument; three-wire outside the levelling mode. A digital level and a total
/// station each allow only their own method, which then becomes the stored one.
LevelMethod GetLevellingMethod();

// Empty for an unknown code.
[[nodiscard]] QString GetLevellingMethodName(LevelMethod method);
/// Of the method in the settings.
[[nodiscard]] QString GetLevellingMethodName();
[[nodiscard]] QString GetInstrumentTypeName(InstType type);

}  // namespace corvane
