/*
 * Compares values with a dead band around equality, so that rounding noise does not decide the
 * result.
 */
#include "corvane/core/tolerances.h"

#include <cmath>

namespace corvane {

bool CompareWithTolerance(double left, Comparison comparison, double right, double tolerance) {
  if (!IsSet(left) || !IsSet(right)) {
    // With an unset side, LessOrEqual and GreaterOrEqual are false even when both sides hold the
    // same value.
    return comparison == (left == right ? Comparison::Equal : Comparison::NotEqual);
  }
  const double gap = left - right;
  // A gap of just the tolerance still counts as equal, so Less and Greater exclude it.
  switch (comparison) {
    case Comparison::Equal:
      return std::abs(gap) <= tolerance;
    case Comparison::NotEqual:
      return std::abs(gap) > tolerance;
    case Comparison::Less:
      return gap < -tolerance;
    case Comparison::Greater:
      return gap > tolerance;
    case Comparison::LessOrEqual:
      return gap <= tolerance;
    case Comparison::GreaterOrEqual:
      return gap >= -tolerance;
  }
  return false;
}

bool CompareValues(double left, Comparison comparison, double right) {
  return CompareWithTolerance(left, comparison, right, kProfileTolerance);
}

}  // namespace corvane
