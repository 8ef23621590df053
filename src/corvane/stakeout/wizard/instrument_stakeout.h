#pragma once

#include <functional>
#include <optional>

#include "corvane/setup/stake_guidance.h"
#include "instruments/records.h"

// What an instrument that shows the stakeout itself is sent, and what the surveyor is shown of it. Metres, radians.
namespace corvane {

/// The values to set out to a design location from the station.
struct SetOutValues {
  double horizontalAngle = kUnset;  ///< The circle reading; 0 on the station itself.
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;  ///< Unset without elevations.
};

/// With elevations the distances are those along the slope to the prism, the target's constant added.
[[nodiscard]] SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design,
                                               double prismConstant);

/// The setup's reduction of a grid distance to what the instrument measures, given the horizontal distance and the
/// height difference; nothing leaves the distance as it is.
using StakeDistanceAdjustment = std::function<std::optional<double>(double horizontal, double vertical)>;

/// The instrument's stakeout record of the target: no heights of its own (they are in the vertical distance), the
/// circle reading to the target, the horizontal and vertical distance from the instrument's axis to the prism along the
/// slope less the prism constant (in metres), and the occupied point. A missing elevation of the station or of the
/// target is taken as the other's ground elevation, so that only the two heights make the difference.
[[nodiscard]] CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                                             const StakeDistanceAdjustment& adjust = {});

}  // namespace corvane
