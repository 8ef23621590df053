#pragma once

#include <optional>

#include "corvane/core/location.h"

namespace corvane {

/// What the reduction of distances needs of a coordinate system that has a scale or a projection. It shows no messages.
class GridScaling {
 public:
  virtual ~GridScaling() = default;

  /// What turns a horizontal ground distance measured from the station, rising by `heightDifference`, into a grid
  /// distance: the factor of the line in that grid direction (counter-clockwise from east), or with the direction unset
  /// the factor at the station at the line's mean height. Nothing when it cannot be computed.
  [[nodiscard]] virtual std::optional<double> GetGroundToGridFactor(const CLocation& station, double direction,
                                                                    double groundDistance,
                                                                    double heightDifference) const = 0;
  /// The length on the ground of a line from the station that rises by `heightDifference`.
  [[nodiscard]] virtual std::optional<double> GridToGroundDistance(const CLocation& station, double gridDistance,
                                                                   double heightDifference) const = 0;
};

}  // namespace corvane
