/*
 * Fills two resource texts with a new value, the mean, their difference, the tolerance from the
 * level settings and the excess over it. Neither function tests whether the tolerance is exceeded;
 * that is up to the caller.
 */
#include "corvane/levelling/level_deviation_texts.h"

#include <cmath>

#include "corvane/format/distance_format.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kDistanceDeviates{4403};
constexpr TextId kReadingDeviates{4404};

}  // namespace

QString FormatLevelDistanceDeviationText(double value, double mean) {
  const double tolerance = GetSettings().m_level.horizontalDistanceTolerance;
  const double difference = value - mean;
  return framework::FormatResourceStringValue(kDistanceDeviates, FormatDistance(value), FormatDistance(mean),
                                              FormatDistance(difference), FormatVerticalDistance(tolerance),
                                              FormatVerticalDistance(std::abs(difference) - tolerance));
}

QString FormatLevelReadingDeviationText(double value, double mean) {
  const double tolerance = GetSettings().m_level.verticalDistanceTolerance;
  // The difference keeps its sign, while the excess is taken from its size: 1.495 against a mean
  // of 1.500 with a tolerance of 0.003 gives -0.005 and an excess of 0.002.
  const double difference = value - mean;
  return framework::FormatResourceStringValue(
      kReadingDeviates, FormatVerticalDistance(value), FormatVerticalDistance(mean), FormatVerticalDistance(difference),
      FormatVerticalDistance(tolerance), FormatVerticalDistance(std::abs(difference) - tolerance));
}

}  // namespace corvane
