#pragma once

#include <cmath>

#include "converter/geometry/location.h"
#include "converter/namespace.h"
#include "framework/angles.h"
#include "jobfile/records/point_records.h"

// Small values that the exchange writer's record writers share. Directions run counter-clockwise from grid east.
namespace converter {

/// An offset or a count that is not given counts as none.
[[nodiscard]] inline double OrZero(double value) {
  return IsSet(value) ? value : 0.0;
}

/// The point's current position.
[[nodiscard]] inline CLocation PositionOf(const CSurveyFileRecordPointReduction& reduction) {
  CLocation position;
  position.Assign(reduction.m_currentEast, reduction.m_currentNorth, reduction.m_currentElevation);
  return position;
}

/// In [0, 2π); unset between coinciding points, which have no direction.
[[nodiscard]] inline double DirectionBetween(double fromEast, double fromNorth, double toEast, double toNorth) {
  const double east = toEast - fromEast;
  const double north = toNorth - fromNorth;
  if (east == 0 && north == 0) return kUnset;
  return mod2PI(std::atan2(north, east));
}

}  // namespace converter
