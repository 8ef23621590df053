#pragma once

#include <cstdint>

#include "cscore/base/unset.h"

namespace cscore {

enum class RangeCode : std::int32_t {
  Ok = 0,
  Unset = 1,
  AboveMaximum = 2,
  BelowMinimum = 3,
  /// Within 1e-10 of the one value that the range excludes.
  Excluded = 4,
};

/// What a check of a record's values found: the first value that failed, by its position in the check's arguments,
/// and the bounds it was held against.
struct tRangeResult {
  RangeCode m_Code = RangeCode::Ok;
  std::int32_t m_Index = -1;
  double m_Maximum = kUnset;
  double m_Minimum = kUnset;
  double m_Excluded = kUnset;

  bool IsValid() const { return m_Code == RangeCode::Ok; }
};

/// Holds `value` against the bounds that `result` holds. Answers false at once when the result already holds a
/// failure, so that the first one stays. An unset value always fails; an unset bound is no bound.
bool CheckValueRange(double value, std::int32_t index, tRangeResult& result);

/// Sets the bounds, then checks. The bounds are inclusive.
bool CheckWithin(tRangeResult& result, double value, std::int32_t index, double minimum, double maximum,
                 double excluded = kUnset);

/// A check that is made of another whose values stand at other positions: failures at an index above `from` move by
/// `offset`.
void ShiftFailureIndex(tRangeResult& result, std::int32_t from, std::int32_t offset);

}  // namespace cscore
