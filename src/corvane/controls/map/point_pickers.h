#pragma once

#include <optional>
#include <vector>

#include "corvane/core/location.h"

// Ask the surveyor for one, two or three job points, and give their grid locations in the order picked. Nothing comes
// back when the surveyor cancels, or when a point lacks the elevation that is needed, which is then reported.
namespace corvane {

[[nodiscard]] std::optional<std::vector<CLocation>> PickPointsFromMap(int count, bool needElevation);
/// Each point in turn from the list of the job's points with their descriptions.
[[nodiscard]] std::optional<std::vector<CLocation>> PickPointsByDescription(int count, bool needElevation);

}  // namespace corvane
