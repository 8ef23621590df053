#pragma once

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

/// The instrument's stakeout record of the design location.
[[nodiscard]] CStakeoutData BuildInstrumentStakeoutData(const StakeStation& station, const CLocation& design);

}  // namespace corvane
