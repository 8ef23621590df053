#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

// The warnings of a reading that departs from the mean of its set by more than the tolerance: the new value, the mean,
// their difference, the tolerance and the excess. Metres.

[[nodiscard]] QString FormatLevelDistanceDeviationText(double value, double mean);
[[nodiscard]] QString FormatLevelReadingDeviationText(double value, double mean);

}  // namespace corvane
