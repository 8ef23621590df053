#pragma once

#include <optional>

#include "corvane/namespace.h"

// The field computer's compass in the conventions of the screens. Each answers nothing while the compass is switched
// off in the compass settings that it is handed, or gives no reading.
namespace corvane {

struct CompassSettings;

/// Clockwise from north, as the compass reads it.
[[nodiscard]] std::optional<double> GetCompassHeading(const CompassSettings& compass, bool smooth);
/// Counter-clockwise from grid east, turned half a turn on a grid that grows to the south and west.
[[nodiscard]] std::optional<double> GetCompassDirection(const CompassSettings& compass, bool smooth);
/// How far to turn a drawing so that the way the computer points is up.
[[nodiscard]] std::optional<double> GetCompassRotation(const CompassSettings& compass, bool smooth);
/// Clockwise from grid north, turned half a turn on a grid that grows to the south and west.
[[nodiscard]] std::optional<double> GetCompassGridHeading(const CompassSettings& compass, bool smooth);

}  // namespace corvane
