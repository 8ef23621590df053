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

/// What the surveyor is shown: the sight from the station's mark to the design point's, the instrument's and the
/// prism's heights left out, as the instrument reads it: the slope short by the prism constant, as in the record, and
/// the horizontal part reduced to the ground. Without elevations the sight is level and there is no vertical distance.
[[nodiscard]] SetOutValues ComputeSetOutValues(const StakeStation& station, const CLocation& design,
                                               double prismConstant, const StakeDistanceAdjustment& adjust = {});

/// The instrument's stakeout record of the target: no heights of its own (they are in the vertical distance), the
/// circle reading to the target, and the same sight to the prism as the surveyor is shown, less the prism constant
/// along the slope, since the program adds the constant to what the instrument reads; and the occupied point. A
/// missing elevation of the station or of the target is taken as the other's ground elevation, so that only the two
/// heights make the difference.
[[nodiscard]] CStakeoutData MakeStakeoutData(const StakeStation& station, const CLocation& target, double prismConstant,
                                             const StakeDistanceAdjustment& adjust = {});

}  // namespace corvane
