#pragma once

#include <optional>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

class CPointRecord;

/// How the positions count towards their mean.
enum class AverageWeighting {
  Equal,
  ByPrecision,  ///< by the inverse square of each position's precision, horizontally and vertically apart
};

/// A point's precision in metres, where its position comes from a measurement that gives one.
struct PointPrecision {
  double horizontal = 0;
  double vertical = 0;  ///< unset when the measurement gives none
};

/// The precision of the measurement that places the point, or nothing.
[[nodiscard]] std::optional<PointPrecision> PrecisionOf(const CPointRecord& point);

/// One position in the mean, and how far it lies from it.
struct AveragedPosition {
  const CPointRecord* point = nullptr;
  CLocation location;
  double horizontalWeight = 1;
  double verticalWeight = 1;
  double north = 0;  ///< residual, the position less the mean, in metres
  double east = 0;
  double up = kUnset;  ///< unset for a position without an elevation
  double horizontal = 0;
};

/// The mean of several positions, with each one's residuals.
struct PointAverage {
  CLocation mean = CLocation::InitNull();
  std::vector<AveragedPosition> positions;
};

/// The weighted mean of the positions, each given with its weights, and their residuals from it; the elevation is the
/// mean of those with one. Nothing for fewer than two positions.
[[nodiscard]] std::optional<PointAverage> AveragePositions(std::vector<AveragedPosition> positions);

/// The weighted mean of the points that have a grid position; its elevation is the mean of those with one. Nothing
/// for fewer than two such points, or when a weighting by precision meets a point without one.
[[nodiscard]] std::optional<PointAverage> AveragePoints(const std::vector<const CPointRecord*>& points,
                                                        AverageWeighting weighting);

}  // namespace corvane
