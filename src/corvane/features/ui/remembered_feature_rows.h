#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Has the code that the description rows took last forgotten with the job it was typed in: a job opened or made
/// afresh offers its prompts none of another job's codes. Nothing of it is kept in the profile.
void RememberFeatureRowValues();

}  // namespace corvane
