#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "jobfile/records/observation_records.h"

namespace corvane {

/// One step of a repetition set's observation order. A change of target is only a marker.
enum class RepSetOp { BacksightShot = 1, ForesightShot = 2, ChangeTarget = 3, ChangeFace = 4 };

/// The steps of a set in an observing order of the settings (0 to 11) for the values measured. Without horizontal
/// angles the foresight alone is measured, on face 2 as well when zenith angles are measured, or distances that
/// `reverseDistance` also takes on face 2. An unknown order has no steps.
[[nodiscard]] std::vector<RepSetOp> BuildObservationOrder(int orderType, RepetitionFlags measured,
                                                          bool reverseDistance);

}  // namespace corvane
