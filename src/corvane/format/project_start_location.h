#pragma once

#include "corvane/core/job_context.h"
#include "corvane/core/location.h"

// Where a new job, and a point made without a position, start: remembered per distance unit in round numbers of that
// unit, 5000 north, 5000 east and 100 high until the surveyor keeps another. Values are metres.

namespace corvane {

/// An unknown unit counts as metres.
[[nodiscard]] CLocation GetNewProjectStartLocation(DistanceUnit unit);
/// Also kept for the units that follow `unit` in the order metres, international feet, US survey feet, so that a job
/// in feet does not overwrite what a metre job remembers.
void SetNewProjectStartLocation(const CLocation& location, DistanceUnit unit);

}  // namespace corvane
