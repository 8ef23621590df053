#pragma once

#include <limits>

namespace corvane {

class CLocation;

/// The horizontal extents of a set of grid locations. Profile views use it with stations as eastings and elevations
/// as northings.
class PlanExtents {
 public:
  double maxNorthing = std::numeric_limits<double>::lowest();
  double minNorthing = std::numeric_limits<double>::max();
  double minEasting = std::numeric_limits<double>::max();
  double maxEasting = std::numeric_limits<double>::lowest();

  void Reset() { *this = {}; }
  [[nodiscard]] bool IsEmpty() const { return minNorthing > maxNorthing; }
  /// Moves each edge outwards by `factor` times the box's width or height. An empty box stays empty.
  void Inflate(double factor);
  /// Gives a box without width, or without height, the given size about its centre.
  void EnsureMinimumSize(double halfWidth, double halfHeight);
};

/// Widens the extents to hold the location, unless that has no position.
void ExtendExtentsByLocation(PlanExtents& extents, const CLocation& location);

}  // namespace corvane
