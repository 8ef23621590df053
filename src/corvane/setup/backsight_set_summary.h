#pragma once

#include <optional>

#include "corvane/setup/rep_set.h"

namespace corvane {

/// The mean backsight direction of the sets that the surveyor has left in, and the set that strays most from it.
struct BacksightSetSummary {
  int face1Observations = 0;
  double meanDirection = kUnset;
  /// Its position in the whole list; only with at least three sets left in.
  std::optional<std::size_t> farthestSet;
};

/// A set that was read on one face only is paired with one of the other face, in the order of the list, and the two
/// count as one set on both faces. Nothing is summarised while no set is left in.
[[nodiscard]] std::optional<BacksightSetSummary> SummariseBacksightSets(const CRepSetList& sets);

}  // namespace corvane
