#pragma once

#include <optional>

#include "corvane/stakeout/wizard/stake_measurement.h"
#include "instruments/codes.h"
#include "platform/resource_ids.h"

// What the rod person of a robotic instrument is told from one reduced shot: how far in or out along the line of
// sight, left or right across it, how much to cut or fill, and which way the arrow points. Metres and radians.
namespace corvane {

struct RemoteStakeGuidance {
  PointStakeGuidance moves;
  TextId inOutLabel;
  TextId leftRightLabel;
  TextId cutFillLabel;
  /// Where the rod stands, in plan.
  CLocation rod = CLocation::InitNull();
  /// The arrow's angle from the direction towards the instrument, clockwise, seen from the rod.
  double arrowAngle = 0;
  double rodToDesign = 0;
};

/// Empty when the shot has no distance. `referenceFromRod` swaps left and right, for a view from the rod.
[[nodiscard]] std::optional<RemoteStakeGuidance> ComputeRemoteStakeGuidance(const StakeStation& station,
                                                                            const CLocation& design,
                                                                            const CShotData& shot,
                                                                            bool referenceFromRod);

/// The state of the staking track light for the in/out distance: negative side, positive side or on the line.
[[nodiscard]] instruments::TrackLightStates TrackLightForInOut(double inOut, double tolerance);

}  // namespace corvane
