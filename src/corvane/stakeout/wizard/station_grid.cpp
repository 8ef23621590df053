#include "corvane/stakeout/wizard/station_grid.h"

#include <cmath>

namespace corvane {
namespace {

/// Stations closer than this are the same station.
constexpr double kSameStation = 0.001;

}  // namespace

double OntoStationGrid(double target, double current, double interval) {
  const double size = std::abs(interval);
  if (size < kSameStation) return target;
  // The remainder above the whole multiple below, also for a station below zero, where fmod would give it negative.
  const double remainder = target - std::floor(target / size) * size;
  const double correction = interval < 0 ? -remainder : (remainder == 0 ? 0 : size - remainder);
  if (std::abs(correction) >= kSameStation && std::abs(std::abs(correction) - size) >= kSameStation) {
    target += correction;
  }
  if (std::abs(target - current) >= size + kSameStation) target -= interval;
  return target;
}

}  // namespace corvane
