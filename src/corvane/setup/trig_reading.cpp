/*
 * Prepares total-station pointings for trigonometric levelling: LevelFaceMean joins the two faces
 * into one zenith and distance, and ReduceLevelTrigObservation turns a zenith and slope distance
 * into a horizontal distance and a staff-like reading.
 */
#include "corvane/setup/trig_reading.h"

#include "corvane/setup/observation_reduction.h"
#include "framework/angles.h"
#include "instruments/shot_data.h"
#include "platform/unset.h"

namespace corvane {

std::optional<LevelFacePointing> LevelFaceMean(double face1Zenith, double face1Distance, double face2Zenith,
                                               double face2Distance) {
  using platform::IsSet;
  if (!IsSet(face2Zenith)) return std::nullopt;
  if (!IsSet(face2Distance)) face2Distance = face1Distance;
  if (!IsSet(face1Distance)) face1Distance = face2Distance;
  // A face 2 zenith of 269.98° becomes 90.02°; with 90.00° on face 1 the mean is then 90.01°.
  const double face2AsFace1 = framework::mod2PI(framework::kTwoPi - face2Zenith);
  return LevelFacePointing{framework::mod2PI((face2AsFace1 + face1Zenith) / 2), (face1Distance + face2Distance) / 2};
}

}  // namespace corvane

namespace corvane {

std::optional<LevelTrigReduction> ReduceLevelTrigObservation(const CSmartTarget* target, double zenith,
                                                             double slopeDistance) {
  CShotData shot(kShotEverything);
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = slopeDistance;
  shot.m_horizontalAngle = 0;
  ObservationReduction reduction;
  reduction.m_prismConstant = 0;  // no target: the distance as the instrument gave it
  reduction.SetObservationTarget(target);
  if (!reduction.ReduceObservation(shot) || !platform::IsSet(shot.m_horizontalDistance) ||
      !platform::IsSet(shot.m_verticalDistance)) {
    return std::nullopt;
  }
  // A backsight 1.5 m below the instrument has a vertical distance of -1.5 and so reads 1.5; less
  // a foresight reading of 1.2 that is a rise of 0.3.
  return LevelTrigReduction{shot.m_horizontalDistance, -shot.m_verticalDistance};
}

}  // namespace corvane
