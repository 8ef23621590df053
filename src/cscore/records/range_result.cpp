/*
 * Checks single values against optional bounds and keeps the first failure, with its index and
 * bounds, in a result that a whole series of checks passes along.
 */
#include "cscore/records/range_result.h"

#include <cmath>

namespace cscore {
namespace {

/// How near to an excluded value a value may come.
constexpr double kExclusionTolerance = 1e-10;

bool Fail(tRangeResult& result, RangeCode code, std::int32_t index) {
  result.m_Code = code;
  result.m_Index = index;
  return false;
}

}  // namespace

bool CheckValueRange(double value, std::int32_t index, tRangeResult& result) {
  if (!result.IsValid()) return false;
  if (!IsSet(value)) return Fail(result, RangeCode::Unset, index);
  // Strict comparisons let a value equal to a bound pass.
  if (IsSet(result.m_Maximum) && value > result.m_Maximum) return Fail(result, RangeCode::AboveMaximum, index);
  if (IsSet(result.m_Minimum) && value < result.m_Minimum) return Fail(result, RangeCode::BelowMinimum, index);
  if (IsSet(result.m_Excluded) && std::abs(value - result.m_Excluded) < kExclusionTolerance)
    return Fail(result, RangeCode::Excluded, index);
  return true;
}

bool CheckWithin(tRangeResult& result, double value, std::int32_t index, double minimum, double maximum,
                 double excluded) {
  // Returning before the bounds are set keeps those of the first failure.
  if (!result.IsValid()) return false;
  result.m_Minimum = minimum;
  result.m_Maximum = maximum;
  result.m_Excluded = excluded;
  return CheckValueRange(value, index, result);
}

void ShiftFailureIndex(tRangeResult& result, std::int32_t from, std::int32_t offset) {
  // With `from` 1 and `offset` 2, a failure at index 2 moves to 4, while one at 1 stays.
  if (!result.IsValid() && result.m_Index > from) result.m_Index += offset;
}

}  // namespace cscore
