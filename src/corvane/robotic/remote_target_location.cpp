/*
 * Derives the direction and position of a robotic instrument's target from a live shot and the
 * current setup.
 */
#include "corvane/robotic/remote_target_location.h"

#include "corvane/core/tolerances.h"
#include "corvane/setup/current_setup.h"

namespace corvane {

double GetLineOfSightDirection(const CurrentSetup& setup, const CShotData& shot) {
  return setup.IsBacksightKnown() ? setup.GetDirectionOfCircle(shot.m_reducedHorizontalAngle) : kUnset;
}

CLocation ComputeRemoteTargetLocation(const CurrentSetup& setup, const CShotData& shot, bool backsightMode) {
  if (!setup.IsBacksightKnown() || !IsSet(shot.m_slopeDistance) || shot.m_slopeDistance <= 0)
    return CLocation::InitNull();
  CLocation target = setup.GetShotLocation(shot);
  // The setup reduces with the foresight's target; a backsight is sighted on its own.
  if (backsightMode && target.HasElevation()) {
    // The foresight's target height is put back and the backsight's taken off: with 1.8 and 1.5
    // the elevation rises by 0.3.
    target.z += ZeroIfUnset(setup.GetTargetHeight()) - ZeroIfUnset(setup.GetBacksightTargetHeight());
  }
  return target;
}

}  // namespace corvane
