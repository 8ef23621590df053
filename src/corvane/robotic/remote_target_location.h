#pragma once

#include "corvane/core/location.h"
#include "instruments/shot_data.h"

namespace corvane {

class CurrentSetup;

/// The direction, counter-clockwise from grid east, in which the shot's reduced circle reading points from the
/// station; unset without a backsight.
[[nodiscard]] double GetLineOfSightDirection(const CurrentSetup& setup, const CShotData& shot);

/// Where the live shot of a robotic instrument puts the target, on the grid of the current setup: null without a
/// backsight or without a slope distance, and without an elevation on a setup that carries none. A backsight shot is
/// reduced with the height of the backsight's own target.
[[nodiscard]] CLocation ComputeRemoteTargetLocation(const CurrentSetup& setup, const CShotData& shot,
                                                    bool backsightMode);

}  // namespace corvane
