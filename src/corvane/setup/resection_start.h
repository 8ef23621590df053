#pragma once

// First estimates of a resected station, from the first face-1 shots to the first points that will do.

#include <span>

#include "corvane/setup/known_point_solver.h"

namespace corvane {

/// From the directions to three points, or else the distances to two. The shots must be reduced, without grid scale.
[[nodiscard]] std::optional<CLocation> EstimateStationPosition(std::span<const ResectionEngineDataV2> observations,
                                                               const GridScaling* scaling);

/// Unset when no point gives one.
[[nodiscard]] double EstimateStationElevation(std::span<const ResectionEngineDataV2> observations,
                                              const CLocation& station, double instrumentHeight);

}  // namespace corvane
