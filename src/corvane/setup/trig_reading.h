#pragma once

#include <optional>

#include "corvane/namespace.h"

namespace corvane {

/// A total-station pointing meaned over both faces: zenith in radians, slope distance in metres.
struct LevelFacePointing {
  double zenith = 0;
  double slopeDistance = 0;
};

/// Means face 1 and face 2, the face-2 zenith taken as 2π minus itself; a distance missing on one face is taken
/// from the other. Nothing when the face-2 zenith is unset.
[[nodiscard]] std::optional<LevelFacePointing> LevelFaceMean(double face1Zenith, double face1Distance,
                                                             double face2Zenith, double face2Distance);

}  // namespace corvane

namespace corvane {

class CSmartTarget;

/// A pointing reduced for levelling: the horizontal distance, and the vertical distance with its sign changed, so that
/// backsight minus foresight gives the rise as it does with a staff. Metres.
struct LevelTrigReduction {
  double horizontalDistance = 0;
  double reading = 0;
};

/// Reduces one pointing with the target's prism constant and kind (none without a target), without the setup's
/// optional corrections. Nothing for a slope distance below a millimetre.
[[nodiscard]] std::optional<LevelTrigReduction> ReduceLevelTrigObservation(const CSmartTarget* target, double zenith,
                                                                           double slopeDistance);

}  // namespace corvane
