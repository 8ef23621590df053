/*
 * Averages grid positions into one mean, with equal weights or weights from GNSS precision, and
 * gives each position's residual from it. AveragePoints gathers the positions and their weights,
 * then hands them to AveragePositions, which sums in one pass and takes residuals in a second,
 * once the mean is known. Horizontal and vertical weights are totalled apart, so a point without
 * an elevation still counts horizontally.
 */
#include "corvane/cogo/point_averaging.h"

#include <cmath>

#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {
namespace {

constexpr std::size_t kFewestPositions = 2;

/// The weight of a precision of `sigma` metres: 1 / sigma squared. Equal for an unusable precision.
double WeightOf(double sigma) {
  // A precision of 0.01 m weighs 10000 and one of 0.02 m weighs 2500, a quarter as much.
  return IsSet(sigma) && sigma > 0 ? 1 / (sigma * sigma) : 1;
}

}  // namespace

std::optional<PointPrecision> PrecisionOf(const CPointRecord& point) {
  const auto* observation = RecordCast<GnssObservationRecord>(point.GetHorizontalSourceRecord());
  // Only the horizontal precision is required; the vertical one is passed on as it is, even unset.
  if (!observation || !IsSet(observation->m_HorizontalPrecision) || observation->m_HorizontalPrecision <= 0)
    return std::nullopt;
  return PointPrecision{observation->m_HorizontalPrecision, observation->m_VerticalPrecision};
}

std::optional<PointAverage> AveragePositions(std::vector<AveragedPosition> positions) {
  if (positions.size() < kFewestPositions) return std::nullopt;
  double weights = 0, east = 0, north = 0, verticalWeights = 0, up = 0;
  for (const AveragedPosition& position : positions) {
    weights += position.horizontalWeight;
    east += position.horizontalWeight * position.location.x;
    north += position.horizontalWeight * position.location.y;
    if (position.location.HasElevation()) {
      verticalWeights += position.verticalWeight;
      up += position.verticalWeight * position.location.z;
    }
  }
  // Written as a negation so that a NaN total is turned away along with zero.
  if (!(weights > 0)) return std::nullopt;
  PointAverage average{{east / weights, north / weights, verticalWeights > 0 ? up / verticalWeights : kUnset},
                       std::move(positions)};
  // `positions` has been moved from by now, so the residuals go into the average's own list.
  for (AveragedPosition& position : average.positions) {
    position.east = position.location.x - average.mean.x;
    position.north = position.location.y - average.mean.y;
    position.horizontal = std::hypot(position.east, position.north);
    if (position.location.HasElevation()) position.up = position.location.z - average.mean.z;
  }
  return average;
}

std::optional<PointAverage> AveragePoints(const std::vector<const CPointRecord*>& points, AverageWeighting weighting) {
  std::vector<AveragedPosition> positions;
  for (const CPointRecord* point : points) {
    const CLocation location = point->GetGridLocation();
    if (!location.HasPosition()) continue;
    AveragedPosition position{point, location};
    if (weighting == AverageWeighting::ByPrecision) {
      const std::optional<PointPrecision> precision = PrecisionOf(*point);
      // One point without a precision ends the whole average, rather than being left out or
      // keeping the default weight of 1.
      if (!precision) return std::nullopt;
      position.horizontalWeight = WeightOf(precision->horizontal);
      position.verticalWeight = WeightOf(precision->vertical);
    }
    positions.push_back(position);
  }
  return AveragePositions(std::move(positions));
}

}  // namespace corvane
