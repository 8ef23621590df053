#pragma once

// The formulas of the five kinds of transition curve. A point is given in the spiral's local frame: x along the
// tangent at the spiral's flatter end, y square to it towards the centre of the curve.

#include <optional>

#include "corvane/core/location.h"

namespace corvane {

/// The numbers are those of the road data.
enum class SpiralKind { Clothoid = 0, Cubic = 1, Bloss = 2, KoreanCubicParabola = 3, NSWCubicParabola = 4 };

/// A series stops after the first term that is no larger than this many metres.
inline constexpr double kSpiralSeriesTolerance = 1e-7;

/// A spiral's shape, whichever way it is travelled.
struct SpiralShape {
  SpiralKind kind = SpiralKind::Clothoid;
  double radius = 0.0;       ///< At the sharper end.
  double otherRadius = 0.0;  ///< At the flatter end; infinite (see IsInfiniteRadius) when that is a straight.
  double length = 0.0;
  double tolerance = kSpiralSeriesTolerance;
};

struct SpiralOffsets {
  double x = 0.0;
  double y = 0.0;
};

struct SpiralPoint {
  double theta = 0.0;  ///< The angle between the tangent here and the x axis.
  double x = 0.0;
  double y = 0.0;
};

/// How a spiral lies in an alignment. An entry spiral runs from its flatter end to its sharper one.
enum class SpiralPlacement { ExitRight = 0, EntryRight = 1, EntryLeft = 2, ExitLeft = 3 };

struct SpiralLocation {
  CLocation location;
  double azimuth = 0.0;  ///< Of the tangent, clockwise from grid north.
};

/// Files write an infinite radius as zero, as unset or as the largest double.
[[nodiscard]] bool IsInfiniteRadius(double radius);

/// The point `along` metres from the spiral's flatter end. Nothing for a Bloss or Korean spiral between two different
/// finite radii, which have no formula, or for a cubic parabola too long for its radius.
[[nodiscard]] std::optional<SpiralPoint> TransitionPoint(const SpiralShape& shape, double along);
/// The point `distance` metres from where the alignment enters the spiral, with x along the tangent there, and y and
/// theta positive to the right. Beyond either end it follows the tangent. `end` is TransitionPoint at the full length.
[[nodiscard]] std::optional<SpiralPoint> TransitionPointInContext(SpiralPlacement placement, const SpiralShape& shape,
                                                                  double distance, const SpiralPoint& end);
/// TransitionPointInContext on the ground, without an elevation.
[[nodiscard]] std::optional<SpiralLocation> TransitionLocation(SpiralPlacement placement, const SpiralLocation& start,
                                                               const SpiralShape& shape, double distance,
                                                               const SpiralPoint& end);

/// The Fresnel series of a clothoid, cut short as the cubic and Korean spirals require. `constant` is radius x length.
[[nodiscard]] SpiralOffsets SpiralPointAtLength(double along, double constant, double tolerance, SpiralKind kind);
[[nodiscard]] SpiralOffsets BlossPointAtLength(double radius, double length, double along, double tolerance);

// The cubic parabola y = coefficient * x^3.
[[nodiscard]] double CubicParabolaLength(double x, double coefficient, double tolerance);
[[nodiscard]] SpiralOffsets CubicParabolaPointAtLength(double along, double coefficient, double tolerance);
[[nodiscard]] double CubicParabolaRadius(double x, double coefficient);

/// The tangent angle of the cubic parabola that has the given radius at x.
[[nodiscard]] double NswTangentAngle(double x, double radius);
/// The x of the sharper end of the cubic parabola that has the shape's length and radii.
[[nodiscard]] double NswSolveLength(const SpiralShape& shape);

struct NswRadius {
  double radius = 0.0;
  double x = 0.0;
};

/// `endX` is the result of NswSolveLength.
[[nodiscard]] NswRadius NswRadiusAtLength(const SpiralShape& shape, double along, double endX);
[[nodiscard]] double NswDeflection(const SpiralShape& shape, double along, double endX);

/// The angle under an arc, in [0, 2 pi]; unset for no radius or for more than a full circle.
[[nodiscard]] double ArcAngle(double radius, double length);
/// Within a hundredth of a second of arc.
[[nodiscard]] bool AnglesEqual(double first, double second);
[[nodiscard]] double NormaliseAngleOrUnset(double angle);

}  // namespace corvane
