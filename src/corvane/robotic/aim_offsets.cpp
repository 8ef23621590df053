/*
 * Converts a position on an aiming scale to its offset, and a sideways offset to an angle.
 */
#include "corvane/robotic/aim_offsets.h"

#include <cmath>

namespace corvane {

double OffsetAtPosition(const AimScale& scale, double position) {
  if (position <= scale.front().position) return scale.front().value;
  if (position >= scale.back().position) return scale.back().value;
  for (std::size_t mark = 1; mark < scale.size(); ++mark) {
    const AimMark& low = scale[mark - 1];
    const AimMark& high = scale[mark];
    if (position > high.position) continue;
    const double span = high.position - low.position;
    // Halfway between marks worth -10 and 0 the result is -5. Coinciding marks would divide by
    // zero.
    return span > 0 ? low.value + (position - low.position) / span * (high.value - low.value) : high.value;
  }
  return scale.back().value;
}

double OffsetToAngle(double offset, double distance) {
  // The limit keeps the arcsine's argument at or below 1.
  if (distance <= 0 || std::abs(offset) > 2 * distance) return 0;
  return std::copysign(2 * std::asin(std::abs(offset) / (2 * distance)), offset);
}

}  // namespace corvane
