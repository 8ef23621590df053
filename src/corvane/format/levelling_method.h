#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "devices/inst_header.h"
#include "jobfile/records/level_records.h"

namespace corvane {

class CSettings;

/// How levels are read with the active instrument, as the settings ask; three-wire outside the levelling mode. A
/// digital level and a total station each allow only their own method, which then becomes the settings' stored one.
LevelMethod GetLevellingMethod(CSettings& settings);

// Empty for an unknown code.
[[nodiscard]] QString GetLevellingMethodName(LevelMethod method);
[[nodiscard]] QString GetInstrumentTypeName(InstType type);

}  // namespace corvane
