/*
 * Works out a clothoid's end offsets, angle and curve shift from its radius and length, finds
 * points along it, and carries it from a known point to its far end. SolveSpiral refuses unusable
 * input with a message id, and the figures it yields feed the other functions. TransitionPoint
 * supplies the offsets both for the end and for points between.
 */
#include "corvane/curves/spiral_figures.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/core/transition_curves.h"

namespace corvane {
namespace {

constexpr TextId kLengthTooShort{1498};
constexpr TextId kRadiusTooSmall{2310};
constexpr TextId kCannotCompute{1186};
constexpr TextId kSpiralTooSharp{1835};

/// The series of the clothoid converges on a spiral angle up to a right angle.
constexpr double kSteepestSpiral = kHalfPi;

}  // namespace

double SpiralFigures::LongTangent() const {
  const double slope = std::tan(theta);
  // y / tan(theta) is the part of x that lies beyond the meeting point of the tangents.
  return slope != 0 ? x - y / slope : kUnset;
}

double SpiralFigures::ShortTangent() const {
  const double sine = std::sin(theta);
  return sine != 0 ? y / sine : kUnset;
}

SpiralSolution SolveSpiral(double radius, double length) {
  if (std::abs(length) < kLengthTolerance) return {.error = kLengthTooShort};
  // Has to come before theta is computed, which divides by the radius.
  if (std::abs(radius) < kLengthTolerance) return {.error = kRadiusTooSmall, .errorIsRadius = true};
  const SpiralShape shape{.kind = SpiralKind::Clothoid, .radius = radius, .otherRadius = 0.0, .length = length};
  const std::optional<SpiralPoint> end = TransitionPoint(shape, length);
  if (!end) return {.error = kCannotCompute, .passedTolerances = true};
  SpiralFigures figures{.radius = radius, .length = length, .theta = length / (2 * radius), .x = end->x, .y = end->y};
  // Theta passes a right angle once the length exceeds pi times the radius: at radius 100, beyond
  // about 314.16.
  if (figures.theta > kSteepestSpiral) return {.error = kSpiralTooSharp, .passedTolerances = true};
  // The circle is run back from the SC to where it is parallel to the start tangent. Radius 100
  // and length 50 give theta 0.25, x 49.69 and y 4.15, hence k 24.95 and p 1.04.
  figures.k = figures.x - radius * std::sin(figures.theta);
  figures.p = figures.y - radius * (1 - std::cos(figures.theta));
  return {.figures = figures, .passedTolerances = true};
}

std::optional<SpiralLayoutPoint> SpiralPointAlong(const SpiralFigures& spiral, double along) {
  const SpiralShape shape{
      .kind = SpiralKind::Clothoid, .radius = spiral.radius, .otherRadius = 0.0, .length = spiral.length};
  const std::optional<SpiralPoint> point = TransitionPoint(shape, along);
  if (!point) return std::nullopt;
  return SpiralLayoutPoint{.x = point->x,
                           .y = point->y,
                           .deflection = std::atan2(point->y, point->x),
                           .chord = std::hypot(point->x, point->y)};
}

SpiralTraverse TraverseSpiral(const SpiralFigures& spiral, const CLocation& known, double direction, Turn turn,
                              bool knownIsTs) {
  const double towardsCurve = TurnSign(turn) * kHalfPi;
  if (knownIsTs) {
    const CLocation foot = known.PointAtDirectionDistance(direction, spiral.x);
    return {foot.PointAtDirectionDistance(direction + towardsCurve, spiral.y), foot};
  }
  // From the CS the offset runs square to the tangent at the ST, which the spiral angle turns from the CS's.
  const double alongOffset = direction - TurnSign(turn) * (kHalfPi - spiral.theta);
  const CLocation foot = known.PointAtDirectionDistance(alongOffset, spiral.y);
  // Adding the right angle back gives the ST's tangent: with a turn sign of +1, direction 0 and
  // theta 0.25, the offset runs at -1.321 and this leg at 0.25.
  return {foot.PointAtDirectionDistance(alongOffset + towardsCurve, spiral.x), foot};
}

}  // namespace corvane
