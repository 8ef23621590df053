#pragma once

#include "corvane/namespace.h"
#include "framework/angles.h"

// Angles between directions. Directions are radians counter-clockwise from grid east, in any range.

namespace corvane {

/// The way a curve bends, seen in the direction of travel. Left is counter-clockwise.
enum class Turn { Right, Left };

[[nodiscard]] constexpr Turn LeftIf(bool turnsLeft) {
  return turnsLeft ? Turn::Left : Turn::Right;
}
/// +1 for a left turn and -1 for a right one: the sign with which the direction changes.
[[nodiscard]] constexpr double TurnSign(Turn turn) {
  return turn == Turn::Left ? 1.0 : -1.0;
}

/// The direction that halves the smaller angle between two directions. Not reduced to one turn.
[[nodiscard]] double BisectorDirection(double first, double second);
/// The angle turned clockwise from one direction to the other, in [0, 2 pi).
[[nodiscard]] double ClockwiseAngle(double from, double to);
/// The smaller of the two angles between two directions, in [0, pi].
[[nodiscard]] double SmallerAngleBetween(double first, double second);
[[nodiscard]] bool AnglesWithinTolerance(double first, double second, double tolerance);

}  // namespace corvane
