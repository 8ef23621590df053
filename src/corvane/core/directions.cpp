/*
 * Reduces differences of directions to one turn, so that callers may pass angles in any range.
 */
#include "corvane/core/directions.h"

#include <cmath>

namespace corvane {

double BisectorDirection(double first, double second) {
  const double from = mod2PI(first);
  const double turn = mod2PI(second - first);
  // Past a half turn the smaller angle lies clockwise: from 0° to 270° gives 0° - (180° - 135°) =
  // -45°.
  return turn < kPi ? from + turn / 2 : from - (kPi - turn / 2);
}

double ClockwiseAngle(double from, double to) {
  const double angle = mod2PI(from - to);
  return angle < kTwoPi ? angle : 0.0;
}

double SmallerAngleBetween(double first, double second) {
  return std::abs(std::remainder(second - first, kTwoPi));
}

bool AnglesWithinTolerance(double first, double second, double tolerance) {
  return SmallerAngleBetween(first, second) <= tolerance;
}

}  // namespace corvane
