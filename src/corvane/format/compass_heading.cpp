#include "corvane/format/compass_heading.h"

#include "corvane/format/axis_labels.h"
#include "corvane/format/controller_compass.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"

namespace corvane {
namespace {

std::optional<double> ReadHeading(bool smooth) {
  if (!GetSettings().m_compass.enabled) return std::nullopt;
  return ReadControllerHeading(smooth);
}

/// The heading on the job's grid.
std::optional<double> ReadGridHeading(bool smooth) {
  const std::optional<double> heading = ReadHeading(smooth);
  if (!heading) return std::nullopt;
  return IsGridReversed() ? *heading + kPi : *heading;
}

}  // namespace

std::optional<double> GetCompassHeading(bool smooth) {
  const std::optional<double> heading = ReadHeading(smooth);
  return heading ? std::optional(mod2PI(*heading)) : std::nullopt;
}

std::optional<double> GetCompassDirection(bool smooth) {
  const std::optional<double> heading = ReadGridHeading(smooth);
  return heading ? std::optional(mod2PI(5 * kHalfPi - *heading)) : std::nullopt;
}

std::optional<double> GetCompassRotation(bool smooth) {
  const std::optional<double> heading = ReadGridHeading(smooth);
  return heading ? std::optional(mod2PI(kTwoPi - *heading)) : std::nullopt;
}

std::optional<double> GetCompassGridHeading(bool smooth) {
  const std::optional<double> heading = ReadGridHeading(smooth);
  return heading ? std::optional(mod2PI(*heading)) : std::nullopt;
}

}  // namespace corvane
