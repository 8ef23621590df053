#pragma once

#include <span>

#include "corvane/namespace.h"
#include "jobfile/records/point_records.h"

namespace corvane {

struct MeanAndDeviation {
  double mean = kUnset;       ///< Unset without values.
  double deviation = kUnset;  ///< The sample standard deviation; unset for fewer than two values.
};

/// Of those values that are set. It works from their differences, so it keeps its precision at grid-sized coordinates.
[[nodiscard]] MeanAndDeviation ComputeMeanAndDeviation(std::span<const double> values);

/// Gives `mean` the average grid position of the measurements that have one, and `residuals` how far each lies from it,
/// under the id of its horizontal source. Standard deviations are stated from three measurements on.
void AverageReductions(std::span<const CSurveyFileRecordPointReduction> measurements,
                       CSurveyFileRecordPointReduction& mean, CSurveyFileRecordResidual& residuals);

/// The same on latitude, longitude and height, which are averaged over those measurements that have them. Residuals
/// and deviations are in metres north, east and up.
void AverageGeodeticReductions(std::span<const CSurveyFileRecordPointReduction> measurements,
                               CSurveyFileRecordPointReduction& mean, CSurveyFileRecordResidual& residuals);

}  // namespace corvane
