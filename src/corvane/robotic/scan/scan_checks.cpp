/*
 * Turns a scan grid into five directions that trace an outline, of the whole area or of one cell.
 * Angle grids already hold directions, so their corners are offsets from the start; plane grids
 * hold positions, which are first sighted from the station. Both paths repeat the first corner as
 * the last entry, which closes the outline.
 */
#include "corvane/robotic/scan/scan_checks.h"

#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

/// The corner of the window `across` and `down` from the start, each 0 or 1 of the offset given.
ScanDirection Offset(const AngleGrid& grid, double across, double down) {
  return {mod2PI(grid.startHorizontal + across), mod2PI(grid.startZenith + down)};
}

CheckDirections AroundWindow(const AngleGrid& grid, double across, double down) {
  return {Offset(grid, 0, 0), Offset(grid, across, 0), Offset(grid, across, down), Offset(grid, 0, down),
          Offset(grid, 0, 0)};
}

ScanDirection Aim(const CLocation& location, const StakeStation& station) {
  const std::optional<StakeSight> sight = ComputeStakeSight(station, location);
  // So close to the station a direction means nothing, so both angles stay unset.
  if (!sight || !IsSet(sight->distance) || sight->distance < kLengthTolerance) return {};
  return {sight->circle, sight->zenith};
}

CheckDirections AroundCorners(const std::array<CLocation, 4>& corners, const StakeStation& station) {
  return {Aim(corners[0], station), Aim(corners[1], station), Aim(corners[2], station), Aim(corners[3], station),
          Aim(corners[0], station)};
}

}  // namespace

CheckDirections AngleExtentsCheck(const AngleGrid& grid) {
  // The span carries no sign and takes the step's: a span of 0.4 with a step of -0.1 moves the
  // zenith angle by -0.4.
  return AroundWindow(grid, grid.horizontalSpan, std::copysign(grid.verticalSpan, grid.verticalStep));
}

CheckDirections AngleSpacingCheck(const AngleGrid& grid) {
  return AroundWindow(grid, grid.horizontalStep, grid.verticalStep);
}

CheckDirections PlaneExtentsCheck(const DistanceGrid& grid, const StakeStation& station) {
  return AroundCorners(grid.corners, station);
}

CheckDirections PlaneSpacingCheck(const DistanceGrid& grid, const StakeStation& station) {
  return AroundCorners({DistanceGridStep(grid, 0, 0), DistanceGridStep(grid, 1, 0), DistanceGridStep(grid, 1, 1),
                        DistanceGridStep(grid, 0, 1)},
                       station);
}

}  // namespace corvane
