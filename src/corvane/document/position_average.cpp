#include "corvane/document/position_average.h"

#include <cmath>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;

constexpr std::size_t kFewestForDeviations = 3;

MeanAndDeviation AverageOf(const std::vector<const Reduction*>& measurements, double Reduction::*coordinate) {
  std::vector<double> values;
  for (const Reduction* measurement : measurements) values.push_back(measurement->*coordinate);
  MeanAndDeviation result = ComputeMeanAndDeviation(values);
  if (measurements.size() < kFewestForDeviations) result.deviation = kUnset;
  return result;
}

double ResidualOf(double mean, double value) {
  return IsSet(mean) && IsSet(value) ? mean - value : kUnset;
}

}  // namespace

MeanAndDeviation ComputeMeanAndDeviation(std::span<const double> values) {
  // Welford's running update.
  int count = 0;
  double mean = 0;
  double sumOfSquares = 0;
  for (const double value : values) {
    if (!IsSet(value)) continue;
    const double step = value - mean;
    mean += step / ++count;
    sumOfSquares += step * (value - mean);
  }
  return {count > 0 ? mean : kUnset, count > 1 ? std::sqrt(sumOfSquares / (count - 1)) : kUnset};
}

void AverageReductions(std::span<const Reduction> measurements, Reduction& mean, CSurveyFileRecordResidual& residuals) {
  std::vector<const Reduction*> positioned;
  for (const Reduction& measurement : measurements) {
    if (CLocation(&measurement).HasPosition()) positioned.push_back(&measurement);
  }
  const MeanAndDeviation north = AverageOf(positioned, &Reduction::m_currentNorth);
  const MeanAndDeviation east = AverageOf(positioned, &Reduction::m_currentEast);
  const MeanAndDeviation elevation = AverageOf(positioned, &Reduction::m_currentElevation);
  CLocation(east.mean, north.mean, elevation.mean).StoreToPointData(&mean);

  residuals.m_type = ResidualType::Coordinates;
  residuals.m_finalDeltaA = north.deviation;
  residuals.m_finalDeltaB = east.deviation;
  residuals.m_finalDeltaC = elevation.deviation;
  residuals.m_residuals.clear();
  for (const Reduction* measurement : positioned) {
    residuals.m_residuals.push_back({measurement->m_horizontalSource,
                                     ResidualOf(north.mean, measurement->m_currentNorth),
                                     ResidualOf(east.mean, measurement->m_currentEast),
                                     ResidualOf(elevation.mean, measurement->m_currentElevation)});
  }
}

}  // namespace corvane
