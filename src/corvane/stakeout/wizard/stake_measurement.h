#pragma once

#include <optional>

#include "corvane/setup/stake_guidance.h"

class CurrentSetup;

namespace instruments {
struct CShotData;
}

// The arithmetic of the stake wizards' conventional pages: the readings that point the instrument at a design
// location, the rod position of a shot, and the guidance from the rod to the design location. Distances are metres,
// angles radians; circle readings run clockwise and directions counter-clockwise from grid east.
namespace corvane {

/// Whether the setup has elevations to work with.
[[nodiscard]] bool GivesElevations(const StakeStation& station);

/// Where the instrument must point to see the prism on a design location. Without a horizontal position every value
/// is unset; without elevations the zenith is 0 and the height difference unset.
struct StakeTurnValues {
  double horizontalAngle = kUnset;
  double zenith = kUnset;
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;  ///< Design elevation less that of the occupied point.
};

[[nodiscard]] StakeTurnValues ComputeStakeTurnValues(const StakeStation& station, const CLocation& design);

/// As above, with the zenith that the instrument reads on the prism: over the distance it sights on the ground, where
/// the grid is scaled, and bent by the curvature and refraction that the setup corrects its readings for, so that a
/// shot taken at it reduces onto the design's height.
[[nodiscard]] StakeTurnValues ComputeSightedTurnValues(const CurrentSetup& setup, const StakeStation& station,
                                                       const CLocation& design);

/// Where the rod of a reduced shot stands: along the face-one circle reading at the horizontal distance, with the
/// elevation when the setup gives elevations. Unset when the shot has no distance.
[[nodiscard]] CLocation LocateShotRod(const StakeStation& station, const CShotData& shot);

/// After a measurement: how the rod must move to stand on the design location, as the stake page shows it.
struct PointStakeGuidance {
  /// Along the line of sight, positive when the rod stands beyond the foot of the design location on it.
  double inOut = 0;
  /// The design location lies behind the instrument; the in/out distance is then the rod's distance plus the foot's.
  bool footBehind = false;
  double leftRight = 0;
  bool right = false;
  double measuredElevation = kUnset;
  double cutFill = kUnset;  ///< Measured less design elevation: a cut when positive.
  CLocation measured = CLocation::InitNull();
};

/// Empty when the shot has no distance. `reversed` swaps left and right, for a view from the rod.
[[nodiscard]] std::optional<PointStakeGuidance> ComputePointStakeGuidance(const StakeStation& station,
                                                                          const CLocation& design,
                                                                          const CShotData& shot, bool reversed);

/// The hour of a clock face, 0 to 12, at which the design location lies as seen from the rod with the instrument at
/// twelve o'clock; 0 and 12 both mean straight towards the instrument.
[[nodiscard]] int ClockHourOfDesign(const CLocation& rod, const CLocation& station, const CLocation& design);

}  // namespace corvane
