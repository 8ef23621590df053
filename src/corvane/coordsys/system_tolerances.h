#pragma once

#include <QString>

#include "corvane/core/tolerances.h"

// When two coordinate systems count as the same. Lengths agree within kLengthTolerance.
namespace corvane {

/// Five millionths of a second of arc, which is 0.15 mm on the ground.
inline constexpr double kSystemAngleTolerance = 2.42e-11;
inline constexpr double kScaleFactorTolerance = 1e-8;
inline constexpr double kDatumScaleTolerance = 1e-10;
inline constexpr double kInverseFlatteningTolerance = 1e-9;
inline constexpr double kSlopeTolerance = 1e-9;
/// A ground scale this close to 1, or an offset this close to 0, is none.
inline constexpr double kNegligibleGroundValue = 1e-12;

[[nodiscard]] inline bool EqualsIgnoringCase(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

}  // namespace corvane
