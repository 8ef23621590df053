#pragma once

#include <array>

#include "corvane/namespace.h"

namespace corvane {

/// One of the five marks of an aiming scale: where it lies on the pad, and the offset it stands for, in metres or
/// radians.
struct AimMark {
  double position = 0;
  double value = 0;
};
using AimScale = std::array<AimMark, 5>;

/// The offsets of the marks, from the left or the top, in metres; a job in feet uses 100 and 25 feet instead.
inline constexpr std::array<double, 5> kAimDistanceMarks{-40, -10, 0, 10, 40};
inline constexpr std::array<double, 5> kAimFootMarks{-100, -25, 0, 25, 100};
inline constexpr double kAimQuarterTurn = 1.5707963267948966;
inline constexpr std::array<double, 5> kAimAngleMarks{-kAimQuarterTurn, -kAimQuarterTurn / 3, 0, kAimQuarterTurn / 3,
                                                      kAimQuarterTurn};

/// The offset at a position of the scale: linear between the marks that enclose it, the end mark's beyond them.
[[nodiscard]] double OffsetAtPosition(const AimScale& scale, double position);

/// The angle at the instrument under which a sideways offset appears at the given distance: the chord of a circle of
/// that radius, 2·asin(offset / 2R), with the offset's sign; 0 for an offset longer than the diameter.
[[nodiscard]] double OffsetToAngle(double offset, double distance);

}  // namespace corvane
