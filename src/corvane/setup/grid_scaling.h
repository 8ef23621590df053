#pragma once

#include <optional>

#include "corvane/core/location.h"

namespace corvane {

/// What the reduction of distances needs of a coordinate system that has a scale or a projection. It shows no messages.
class GridScaling {
 public:
  virtual ~GridScaling() = default;

  /// Unset when it cannot be computed.
  [[nodiscard]] virtual double GetScaleFactorAt(const CLocation& station) const = 0;
  /// The station's height above the surface that distances are reduced to: unset when the scale takes no account of
  /// height, and nothing when it cannot be computed.
  [[nodiscard]] virtual std::optional<double> GetReductionHeight(const CLocation& station) const = 0;
  /// The length on the ground of a line from the station that rises by `heightDifference`.
  [[nodiscard]] virtual std::optional<double> GridToGroundDistance(const CLocation& station, double gridDistance,
                                                                   double heightDifference) const = 0;
};

}  // namespace corvane
