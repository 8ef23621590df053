#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Measured, staked and computed points each have prompts of their own.
enum class PromptGroup { Surveying, Stake, General };

}  // namespace corvane
