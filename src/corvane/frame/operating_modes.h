#pragma once

#include "corvane/namespace.h"
#include "platform/ui/command.h"

// Whether a command may run now.
namespace corvane {

enum class Refusal { Silent, WithMessage };

/// False, with the error sound, when the command being handled came from a hardware key or the quick-pick menu and an
/// open screen must not be interrupted.
[[nodiscard]] bool IsCommandAvailable();

/// Whether the command is available and belongs to the present operating mode.
[[nodiscard]] bool CheckOperatingMode(ControlId command, Refusal refusal = Refusal::WithMessage);

}  // namespace corvane
