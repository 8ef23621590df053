#pragma once

#include <cmath>

#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// The station, to a micrometre, at which a function changes sign. Its signs at the range's ends must differ.
[[nodiscard]] double FindSignChange(StationRange range, auto function) {
  const bool startsNegative = function(range.start) < 0;
  while (std::abs(range.end - range.start) > kStationTolerance) {
    const double middle = range.At(0.5);
    if (middle == range.start || middle == range.end) break;
    const bool isBeforeChange = (function(middle) < 0) == startsNegative;
    (isBeforeChange ? range.start : range.end) = middle;
  }
  return range.At(0.5);
}

}  // namespace corvane
