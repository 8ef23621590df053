#pragma once

#include <optional>

#include "corvane/core/location.h"

// How far the instrument must turn to see a design point, and how far the rod must then move to stand on it: the
// arithmetic of the simple stake screen. Distances are metres, angles radians; circle readings run clockwise and
// directions counter-clockwise from grid east.
namespace corvane {

class CSettings;

class CurrentSetup;

/// The station as staking needs it, taken from the current setup.
struct StakeStation {
  CLocation occupied;
  double backsightCircle = 0;
  double backsightAzimuth = 0;  ///< A direction, counter-clockwise from grid east.
  double instrumentHeight = 0;
  double targetHeight = 0;
  bool horizontalOnly = false;  ///< Elevations are left alone.
};

/// The station of the setup in force; empty without one, or without an occupied point with a position or a backsight.
/// Closing the job clears the setup, so there is none without a job.
[[nodiscard]] std::optional<StakeStation> GetStakeStation(const CurrentSetup& setup);

/// How near the rod or the line of sight is to the design point, which chooses the arrow drawn.
enum class StakeNearness { Far, Near, OnLine };

/// Within `onLine` counts as on the point, within `near` as near it.
struct StakeBands {
  double onLine = 0.0254;
  double near = 0.3;
};

/// The settings' tolerance; the near band is 0.3 m, or 1 m in a job in feet.
[[nodiscard]] StakeBands GetStakeBands(const CSettings& settings);

/// Where the instrument must look to see the prism on the design point.
struct StakeSight {
  double circle = kUnset;  ///< The circle reading; 0 within an arc-second of a full turn, and on the station itself.
  double zenith = 0;       ///< To the prism at the target height; 0 without elevations.
  double distance = kUnset;
  bool usesElevations = false;
};

/// Empty without a horizontal design position.
[[nodiscard]] std::optional<StakeSight> ComputeStakeSight(const StakeStation& station, const CLocation& design);

/// Before a measurement: the turn from where the instrument points.
struct StakeTurn {
  double angleToTurn = 0;
  /// The reading must grow, that is the instrument turns clockwise; swapped in a reversed view.
  bool clockwise = false;
  StakeNearness nearness = StakeNearness::Far;  ///< Of the line of sight, at the design point's distance.
};

[[nodiscard]] StakeTurn ComputeStakeTurn(const StakeSight& sight, double circleReading, bool reversedView,
                                         const StakeBands& bands);

/// After a measurement: the moves that bring the rod onto the design point.
struct StakeMove {
  /// Along the line of sight: towards the instrument when `towardsInstrument`, by its size.
  double inOut = 0;
  bool towardsInstrument = false;
  /// The same as seen from the instrument, signed: positive when the rod stands beyond the design point.
  double beyond = 0;
  StakeNearness inOutNearness = StakeNearness::Far;
  /// Square to the line of sight: to the right as seen from the instrument when `right`.
  double sideways = 0;
  bool right = false;
  StakeNearness sidewaysNearness = StakeNearness::Far;
  /// Ground less design elevation: a cut when positive, a fill when negative; unset without elevations.
  double cutFill = kUnset;
  /// Where the rod stands.
  CLocation measured;
};

/// From the reduced horizontal angle and the horizontal and vertical distances of a shot. In a reversed view, seen
/// from the rod, left and right and in and out are swapped.
[[nodiscard]] StakeMove ComputeStakeMove(const StakeStation& station, const CLocation& design, const StakeSight& sight,
                                         double horizontalAngle, double horizontalDistance, double verticalDistance,
                                         bool reversedView, const StakeBands& bands);

/// The backsight circle that makes the instrument read zero on the design point.
[[nodiscard]] double ZeroedBacksightCircle(const StakeStation& station, const StakeSight& sight);

}  // namespace corvane
