#pragma once

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

/// Positions, lengths, stations and offsets that differ by less than this many metres are the same.
inline constexpr double kLengthTolerance = 0.001;
/// How far outside a segment's station range a station still counts as on it.
inline constexpr double kStationTolerance = 1e-6;
/// The tolerance of profile and road comparisons.
inline constexpr double kProfileTolerance = 0.0005;
/// Directions that differ by less than this, one second of arc, are the same.
inline constexpr double kOneArcSecond = 4.84813681109536e-6;

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

/// Compares two values, taking those within the tolerance as equal. An unset value is neither less nor greater than
/// anything, and equals only the very same value.
[[nodiscard]] bool CompareWithTolerance(double left, Comparison comparison, double right, double tolerance);
/// CompareWithTolerance at the profile tolerance.
[[nodiscard]] bool CompareValues(double left, Comparison comparison, double right);

/// True when the two differ by less than the tolerance.
[[nodiscard]] constexpr bool IsNear(double first, double second, double tolerance = kLengthTolerance) {
  return first - second < tolerance && second - first < tolerance;
}

/// For heights, offsets and corrections that count as nothing when they were left empty.
[[nodiscard]] constexpr double ZeroIfUnset(double value) {
  return IsSet(value) ? value : 0.0;
}

[[nodiscard]] constexpr bool IsInUnitRange(double value) {
  return -1.0 <= value && value <= 1.0;
}

}  // namespace corvane
