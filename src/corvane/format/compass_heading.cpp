/*
 * Turns the device's heading into the angles that screens need. Readings pass the settings check
 * first, then the half turn of a reversed grid where grid north matters, and are reduced to one
 * turn last.
 */
#include "corvane/format/compass_heading.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/controller_compass.h"
#include "corvane/settings/settings_groups.h"
#include "framework/angles.h"

namespace corvane {
namespace {

// The switch is tested first because reading may open the device.
std::optional<double> ReadHeading(const CompassSettings& compass, bool smooth) {
  if (!compass.enabled) return std::nullopt;
  return ReadControllerHeading(smooth);
}

/// The heading on the job's grid.
std::optional<double> ReadGridHeading(const CompassSettings& compass, bool smooth) {
  const std::optional<double> heading = ReadHeading(compass, smooth);
  if (!heading) return std::nullopt;
  // May exceed a full turn, so callers reduce the result themselves.
  return IsGridReversed() ? *heading + kPi : *heading;
}

}  // namespace

std::optional<double> GetCompassHeading(const CompassSettings& compass, bool smooth) {
  const std::optional<double> heading = ReadHeading(compass, smooth);
  return heading ? std::optional(mod2PI(*heading)) : std::nullopt;
}

std::optional<double> GetCompassDirection(const CompassSettings& compass, bool smooth) {
  const std::optional<double> heading = ReadGridHeading(compass, smooth);
  // Five quarter turns are a quarter turn plus a full one: a heading of 30° gives 420°, reduced to
  // 60° from east.
  return heading ? std::optional(mod2PI(5 * kHalfPi - *heading)) : std::nullopt;
}

std::optional<double> GetCompassRotation(const CompassSettings& compass, bool smooth) {
  const std::optional<double> heading = ReadGridHeading(compass, smooth);
  return heading ? std::optional(mod2PI(kTwoPi - *heading)) : std::nullopt;
}

std::optional<double> GetCompassGridHeading(const CompassSettings& compass, bool smooth) {
  const std::optional<double> heading = ReadGridHeading(compass, smooth);
  return heading ? std::optional(mod2PI(*heading)) : std::nullopt;
}

}  // namespace corvane
