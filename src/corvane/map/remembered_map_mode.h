#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Whether the main map opens in its survey mode, as the surveyor last left it. The profile keeps it; a new job opens
/// the map for looking unless the profile says otherwise.
[[nodiscard]] bool& RememberedMapSurveyMode();
/// Has the mode read and written with the globals.
void RememberMapSurveyMode();

}  // namespace corvane
