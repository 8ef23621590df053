#pragma once

#include "corvane/settings/settings_groups.h"

namespace corvane {

/// Puts into `level` the tolerances that the geodetic levelling standards give for an order (0 first, 1 second, 2
/// third) and a class (0 or 1; third order has one class): the sight balance per setup and per loop, the longest sight,
/// the loop misclosure factor, the number of readings, the ground clearance and the wire reading tolerance. Values
/// the standards do not set stay as they were. Source: Standards and Specifications for Geodetic Control Networks,
/// Federal Geodetic Control Committee, 1984, on geodetic levelling.
void ApplyFgcsDefaults(LevelSettings& level, int order, int levelClass);

}  // namespace corvane
