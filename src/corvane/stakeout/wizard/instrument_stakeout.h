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

/// The setup's reduction of a grid distance to what the instrument measures, given the horizontal distance and the
/// height difference; nothing leaves the distance as it is.
using StakeDistanceAdjustment = std::function<std::optional<double>(double horizontal, double vertical)>;

/// What the surveyor is shown: the true horizontal distance to the design point, reduced as the instrument measures
/// it, and, with elevations, the height of the prism set on it above the instrument's axis. The prism's constant is
/// the instrument's business, not the point's, so it changes nothing here.
[[nodiscard]] SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design,
                                               const StakeDistanceAdjustment& adjust = {});

/// The instrument's stakeout record of the target: no heights of its own (they are in the vertical distance), the
/// circle reading to the target, and the same sight to the prism as the surveyor is shown, less the prism constant
/// along the slope, since the program adds the constant to what the instrument reads; and the occupied point. A
/// missing elevation of the station or of the target is taken as the other's ground elevation, so that only the two
/// heights make the difference.
[[nodiscard]] CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                                             const StakeDistanceAdjustment& adjust = {});

}  // namespace corvane
