#pragma once

#include <array>

#include "corvane/robotic/scan/scan_grid.h"
#include "corvane/setup/stake_guidance.h"

// Where the instrument points to show the surveyor a scan's area before it is scanned: the four corners of the whole
// area, or of its first cell, and back to the start.
namespace corvane {

using CheckDirections = std::array<ScanDirection, 5>;

[[nodiscard]] CheckDirections AngleExtentsCheck(const AngleGrid& grid);
[[nodiscard]] CheckDirections AngleSpacingCheck(const AngleGrid& grid);
/// Directions to corners that lie on the station are unset.
[[nodiscard]] CheckDirections PlaneExtentsCheck(const DistanceGrid& grid, const StakeStation& station);
[[nodiscard]] CheckDirections PlaneSpacingCheck(const DistanceGrid& grid, const StakeStation& station);

}  // namespace corvane
