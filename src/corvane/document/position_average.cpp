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

/// Metres on the ground for a radian of latitude at the height: a sphere of the earth's mean equatorial size, which is
/// good to a few parts in a thousand for the spread of a point's measurements.
double MetresPerRadian(double meanHeight) {
  constexpr double kEarthRadius = 6378000.0;
  return kEarthRadius + (IsSet(meanHeight) ? meanHeight : 0.0);
}

double Scaled(double value, double factor) {
  return IsSet(value) ? value * factor : kUnset;
}

/// The longitude turned by whole turns to lie within half a turn of the reference, so that measurements either side
/// of the date line average and spread as the few centimetres they are apart, not as the half world.
double LongitudeNear(double longitude, double reference) {
  return longitude - 2 * M_PI * std::round((longitude - reference) / (2 * M_PI));
}

/// A longitude in the range of half a turn either way of the prime meridian.
double NormalLongitude(double longitude) {
  return IsSet(longitude) ? LongitudeNear(longitude, 0.0) : kUnset;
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

void AverageGeodeticReductions(std::span<const Reduction> measurements, Reduction& mean,
                               CSurveyFileRecordResidual& residuals) {
  // Longitudes are taken near the first measurement's before they are averaged.
  std::vector<Reduction> unwrapped(measurements.begin(), measurements.end());
  std::vector<const Reduction*> positioned;
  for (Reduction& measurement : unwrapped) {
    if (IsSet(measurement.m_currentLatitude) && IsSet(measurement.m_currentLongitude)) {
      if (!positioned.empty()) {
        measurement.m_currentLongitude =
            LongitudeNear(measurement.m_currentLongitude, positioned.front()->m_currentLongitude);
      }
      positioned.push_back(&measurement);
    }
  }
  const MeanAndDeviation latitude = AverageOf(positioned, &Reduction::m_currentLatitude);
  const MeanAndDeviation longitude = AverageOf(positioned, &Reduction::m_currentLongitude);
  const MeanAndDeviation height = AverageOf(positioned, &Reduction::m_currentHeight);
  mean.m_currentLatitude = latitude.mean;
  mean.m_currentLongitude = NormalLongitude(longitude.mean);
  mean.m_currentHeight = height.mean;
  if (positioned.empty()) return;
  mean.m_pointFlags |= PointFlag::HasGeodetic | PointFlag::GeodeticSource;

  const double north = MetresPerRadian(height.mean);
  const double east = north * std::cos(latitude.mean);
  residuals.m_type = ResidualType::Coordinates;
  residuals.m_finalDeltaA = Scaled(latitude.deviation, north);
  residuals.m_finalDeltaB = Scaled(longitude.deviation, east);
  residuals.m_finalDeltaC = height.deviation;
  residuals.m_residuals.clear();
  for (const Reduction& measurement : unwrapped) {
    residuals.m_residuals.push_back({measurement.m_horizontalSource,
                                     Scaled(ResidualOf(latitude.mean, measurement.m_currentLatitude), north),
                                     Scaled(ResidualOf(longitude.mean, measurement.m_currentLongitude), east),
                                     ResidualOf(height.mean, measurement.m_currentHeight)});
  }
}

}  // namespace corvane
