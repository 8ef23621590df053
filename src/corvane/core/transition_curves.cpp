/*
 * Computes points and tangent angles along transition curves and places them on the ground.
 * TransitionLocation relies on TransitionPointInContext, which converts a distance along the
 * alignment into a length from the flatter end and asks TransitionPoint for the local point. That
 * one chooses the formula by whether the flatter end is straight and then by the kind of spiral.
 * No state is kept, so for exit spirals the caller must pass in the point at full length. The NSW
 * parabola needs its end x solved first, since its coefficient, lead-in and deflection all derive
 * from it.
 */
#include "corvane/core/transition_curves.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "corvane/core/directions.h"

namespace corvane {
namespace {

// These limits count the leading term too, so the Korean x keeps a single correction.
constexpr int kClothoidTerms = 30;
constexpr int kCubicTerms = 10;
constexpr int kKoreanTerms = 2;

// Bounds both iterations below; if they have not converged by then, the last estimate is used.
constexpr int kMaxIterations = 100;
constexpr double kConvergence = 1e-7;
constexpr double kNswRadiusTolerance = 0.0001;
constexpr double kNswGuessPerLength = 0.99;
constexpr double kNswSharpestXPerRadius = 0.68;  // Beyond this a cubic parabola flattens again.

/// Sums a series whose i-th term is the one before it times ratio(i).
double SumRecurrence(double leading, int termLimit, double tolerance, auto ratio) {
  double sum = leading;
  double term = leading;
  // The test looks at the term already added, so the first term within the tolerance is still part
  // of the sum.
  for (int i = 1; i < termLimit && std::abs(term) > tolerance; ++i) {
    term *= ratio(i);
    sum += term;
  }
  return sum;
}

/// Sums `scale` times each factor, for as long as the term before (at first `scale` itself) exceeds the tolerance.
double SumCorrections(double scale, std::initializer_list<double> factors, double tolerance) {
  double sum = 0.0;
  double term = scale;
  for (const double factor : factors) {
    if (std::abs(term) <= tolerance) break;
    term = scale * factor;
    sum += term;
  }
  return sum;
}

// The slope of y = c * x^3 is 3 * c * x^2; setting it equal to the tangent of the end angle gives
// c.
double NswCoefficient(double endX, double radius) {
  return std::tan(NswTangentAngle(endX, radius)) / (3 * endX * endX);
}

// Starts from the radius of a nearly flat parabola, 1 / (6 * c * x). As the radius there falls
// roughly as x grows, too large a radius moves x outwards in proportion.
double XAtRadius(double coefficient, double radius) {
  double x = 1 / (6 * coefficient * radius);
  for (int pass = 0; pass < kMaxIterations; ++pass) {
    const double found = CubicParabolaRadius(x, coefficient);
    if (std::abs(found - radius) <= kConvergence) break;
    x *= found / radius;
  }
  return x;
}

/// The length of parabola that precedes the spiral's flatter end.
double NswLeadIn(const SpiralShape& shape, double endX, double tolerance) {
  if (IsInfiniteRadius(shape.otherRadius)) return 0.0;
  // If the parabola from its origin to endX is 150 m long and the spiral 100 m, the spiral starts
  // 50 m along it.
  return CubicParabolaLength(endX, NswCoefficient(endX, shape.radius), tolerance) - shape.length;
}

/// The vector from `origin` to `point` in the frame of the tangent at `origin`, whose angle is `tangentAngle`.
SpiralOffsets InFrameOf(const SpiralOffsets& origin, double tangentAngle, const SpiralOffsets& point) {
  const double dx = point.x - origin.x;
  const double dy = point.y - origin.y;
  // The offset loses its sign, so y comes out positive whichever side of the tangent the point
  // lies on; callers apply left or right later.
  return {dx * std::cos(tangentAngle) + dy * std::sin(tangentAngle),
          std::abs(dy * std::cos(tangentAngle) - dx * std::sin(tangentAngle))};
}

SpiralPoint NswPoint(const SpiralShape& shape, double along) {
  const double endX = NswSolveLength(shape);
  const double coefficient = NswCoefficient(endX, shape.radius);
  const double leadIn = NswLeadIn(shape, endX, shape.tolerance);
  // The parabola's formulas hold only from its own origin, so both points are found there and then
  // turned into the frame of the spiral's start.
  const SpiralOffsets origin = CubicParabolaPointAtLength(leadIn, coefficient, shape.tolerance);
  const auto [x, y] = InFrameOf(origin, std::atan(3 * coefficient * origin.x * origin.x),
                                CubicParabolaPointAtLength(leadIn + along, coefficient, shape.tolerance));
  return {NswDeflection(shape, along, endX), x, y};
}

SpiralPoint PointFromStraight(const SpiralShape& shape, double along) {
  if (shape.kind == SpiralKind::NSWCubicParabola) return NswPoint(shape, along);
  if (shape.kind == SpiralKind::Bloss) {
    const auto [x, y] = BlossPointAtLength(shape.radius, shape.length, along, shape.tolerance);
    const double fraction = along / shape.length;
    // The integral of the Bloss curvature. At the full length it is length / (2 * radius), the
    // same as for a clothoid: 100 m onto a radius of 500 m turns 0.1 rad.
    return {along * fraction * fraction * (1 - fraction / 2) / shape.radius, x, y};
  }
  const double constant = shape.radius * shape.length;
  const auto [x, y] = SpiralPointAtLength(along, constant, shape.tolerance, shape.kind);
  const bool isKorean = shape.kind == SpiralKind::KoreanCubicParabola;
  // The Korean form takes its angle from a slope, the others from the clothoid's angle, which
  // grows with the square of the length.
  return {isKorean ? std::atan(x * along / (2 * constant)) : along * along / (2 * constant), x, y};
}

/// Simpson's rule over a clothoid's tangent angle, good to a micrometre in a kilometre.
SpiralOffsets IntegrateClothoid(double startCurvature, double constant, double along) {
  constexpr int kSteps = 200;
  SpiralOffsets sum;
  for (int step = 0; step <= kSteps; ++step) {
    const double distance = along * step / kSteps;
    const double angle = distance * (startCurvature + distance / (2 * constant));
    // Simpson weights run 1, 4, 2, 4, ..., 4, 1, which requires kSteps to be even.
    const int weight = step == 0 || step == kSteps ? 1 : 2 + 2 * (step % 2);
    sum.x += weight * std::cos(angle);
    sum.y += weight * std::sin(angle);
  }
  return {sum.x * along / (3 * kSteps), sum.y * along / (3 * kSteps)};
}

/// A piece cut from a whole spiral that starts on a straight.
SpiralPoint PartialSpiralPoint(const SpiralShape& shape, double along) {
  // Radii 400 to 200 over 50 m give a constant of 20000 and a lead-in of 50 m: the curvature is 50
  // / 20000 = 1/400 at the start and 100 / 20000 = 1/200 at the end.
  const double constant = shape.radius * shape.otherRadius * shape.length / (shape.otherRadius - shape.radius);
  const double leadIn = std::abs(constant / shape.radius) - shape.length;
  const double leadInAngle = leadIn * leadIn / (2 * constant);
  // The difference of the whole spiral's angles at leadIn + along and at leadIn, with the squares
  // multiplied out.
  const double theta = along * (2 * leadIn + along) / (2 * constant);
  const auto onWholeSpiral = [&](double length) {
    return SpiralPointAtLength(length, constant, shape.tolerance, shape.kind);
  };
  // With nearly equal radii the whole spiral winds many times before it gets here, and the series falls apart.
  const auto [x, y] = leadInAngle > kPi ? IntegrateClothoid(1 / shape.otherRadius, constant, along)
                                        : InFrameOf(onWholeSpiral(leadIn), leadInAngle, onWholeSpiral(leadIn + along));
  return {theta, x, y};
}

std::optional<SpiralPoint> PointBetweenRadii(const SpiralShape& shape, double along) {
  // Equal radii make a plain arc. This must come before PartialSpiralPoint, which divides by the
  // difference of the radii.
  if (shape.radius == shape.otherRadius) {
    const double theta = ArcAngle(shape.radius, along);
    if (!IsSet(theta)) return std::nullopt;
    return SpiralPoint{theta, shape.radius * std::sin(theta), shape.radius * (1 - std::cos(theta))};
  }
  if (shape.kind == SpiralKind::NSWCubicParabola) return NswPoint(shape, along);
  if (shape.kind == SpiralKind::Clothoid || shape.kind == SpiralKind::Cubic) return PartialSpiralPoint(shape, along);
  return std::nullopt;
}

/// A point of an exit spiral, as seen from the sharper end where the alignment enters it.
SpiralPoint SeenFromEnd(const SpiralPoint& point, const SpiralPoint& end) {
  // Measuring from the point to the end, along the end's tangent, makes x grow as the alignment
  // moves away from the sharper end.
  const auto [x, y] = InFrameOf({point.x, point.y}, end.theta, {end.x, end.y});
  return {end.theta - point.theta, x, y};
}

}  // namespace

bool IsInfiniteRadius(double radius) {
  return !IsSet(radius) || std::abs(radius) < kLengthTolerance || radius >= std::numeric_limits<double>::max();
}

SpiralOffsets SpiralPointAtLength(double along, double constant, double tolerance, SpiralKind kind) {
  // The clothoid's tangent angle, from which both series are built. For 100 m and a constant of
  // 50000 it is 0.1, so x is about 99.9 and y about 3.33.
  const double angle = along * along / (2 * constant);
  const double decay = -angle * angle;
  const auto sumX = [&](int terms) {
    return SumRecurrence(along, terms, tolerance,
                         [decay](int i) { return decay * (4 * i - 3) / (i * (4 * i + 1) * (4 * i - 2)); });
  };
  // The first term of the clothoid's y series; the cubic spiral uses it alone.
  const double cubicY = along * angle / 3;
  if (kind == SpiralKind::Cubic) return {sumX(kCubicTerms), cubicY};
  if (kind == SpiralKind::KoreanCubicParabola) {
    const double x = sumX(kKoreanTerms);
    return {x, x * x * along / (6 * constant)};
  }
  return {sumX(kClothoidTerms), SumRecurrence(cubicY, kClothoidTerms, tolerance, [decay](int i) {
            return decay * (4 * i - 1) / (i * (4 * i + 3) * (4 * i + 2));
          })};
}

SpiralOffsets BlossPointAtLength(double radius, double length, double along, double tolerance) {
  // The tangent angle is a - b/2; these are the integrals of its cosine and sine, to the fourth power.
  const double a = along * along * along / (length * length * radius);
  const double b = a * along / length;
  const double secondOrder = a * b / 16 - a * a / 14 - b * b / 72;
  const double thirdOrder = b * b * b / 624 + a * a * b / 44 - a * a * a / 60 - b * b * a / 96;
  const double fourthOrder =
      b * b * b * b / 6528 + a * a * b * b / 240 + a * a * a * a / 312 - a * a * a * b / 168 - b * b * b * a / 768;
  // Even orders belong to the cosine and so to x, odd ones to the sine and so to y. At the end of
  // 100 m onto radius 500, a and b are both 0.2 and the first y term is 100 * (0.05 - 0.02) = 3 m.
  return {along + SumCorrections(along, {secondOrder, fourthOrder}, tolerance),
          SumCorrections(along, {a / 4 - b / 10, thirdOrder}, tolerance)};
}

double CubicParabolaLength(double x, double coefficient, double tolerance) {
  // The arc length integral expanded in powers of the squared slope, where u is a ninth of that
  // square.
  const double u = std::pow(coefficient * x * x, 2);
  return x + SumCorrections(
                 x, {0.9 * u, -1.125 * u * u, 3.5048076923076925 * u * u * u, -15.075827205882353 * u * u * u * u},
                 tolerance);
}

SpiralOffsets CubicParabolaPointAtLength(double along, double coefficient, double tolerance) {
  // The series of CubicParabolaLength inverted, so no iteration is needed to get from a length
  // back to x.
  const double w = std::pow(coefficient * along * along, 2);
  const double x =
      along +
      SumCorrections(along, {-0.9 * w, 5.175 * w * w, -43.1948 * w * w * w, 426.0564 * w * w * w * w}, tolerance);
  return {x, coefficient * x * x * x};
}

double CubicParabolaRadius(double x, double coefficient) {
  const double slope = 3 * coefficient * x * x;
  // At x = 0 the division yields an infinite radius, which NswTangentAngle turns into an angle of
  // zero.
  return std::pow(1 + slope * slope, 1.5) / (6 * coefficient * x);
}

double NswTangentAngle(double x, double radius) {
  // The trigonometric root of the cubic sin(phi) cos^2(phi) = x / 2R.
  using std::numbers::sqrt3;
  // Once x exceeds about 0.77 of the radius, the argument drops below -1 and the result is NaN,
  // which TransitionPoint reports as no point.
  const double angle = std::acos(-3 * sqrt3 * x / (4 * radius));
  // Adding two full turns picks the root that vanishes with x: at x = 0 the cosine is taken of 3
  // pi / 2.
  return std::asin(2 / sqrt3 * std::cos((angle + 2 * kTwoPi) / 3));
}

double NswSolveLength(const SpiralShape& shape) {
  const bool fromStraight = IsInfiniteRadius(shape.otherRadius);
  double endX = fromStraight ? kNswGuessPerLength * shape.length : kNswSharpestXPerRadius * shape.radius;
  for (int pass = 0; pass < kMaxIterations; ++pass) {
    // The coefficient depends on endX, and startX on the coefficient, so both are found anew in
    // each pass.
    const double coefficient = NswCoefficient(endX, shape.radius);
    const double startX = fromStraight ? 0.0 : XAtRadius(coefficient, shape.otherRadius);
    const double length = CubicParabolaLength(endX, coefficient, shape.tolerance) -
                          CubicParabolaLength(startX, coefficient, shape.tolerance);
    // Scales by wanted over found length: 80 m where 100 m is wanted multiplies endX by 1.25. It
    // precedes the test, so the last correction is kept.
    endX *= shape.length / length;
    if (std::abs(length - shape.length) <= kConvergence) break;
  }
  return endX;
}

NswRadius NswRadiusAtLength(const SpiralShape& shape, double along, double endX) {
  const double coefficient = NswCoefficient(endX, shape.radius);
  const double fromOrigin = NswLeadIn(shape, endX, kNswRadiusTolerance) + along;
  const double x = CubicParabolaPointAtLength(fromOrigin, coefficient, kNswRadiusTolerance).x;
  return {CubicParabolaRadius(x, coefficient), x};
}

double NswDeflection(const SpiralShape& shape, double along, double endX) {
  if (along < kConvergence) return 0.0;
  const auto angleAt = [&](double length) {
    const auto [radius, x] = NswRadiusAtLength(shape, length, endX);
    return NswTangentAngle(x, radius);
  };
  // Subtracting the angle at the flatter end makes the deflection relative to the spiral's own
  // start tangent.
  const double startAngle = IsInfiniteRadius(shape.otherRadius) ? 0.0 : angleAt(0.0);
  const bool isEnd = IsNear(along, shape.length, kConvergence);
  // At the end the solved x and the given radius are used directly, avoiding the error of the
  // shortened series.
  return (isEnd ? NswTangentAngle(endX, shape.radius) : angleAt(along)) - startAngle;
}

double ArcAngle(double radius, double length) {
  if (radius <= kLengthTolerance || !IsSet(length)) return kUnset;
  const double angle = length / radius;
  // Tested before the range check, so that a full circle which rounding has pushed just over 2 pi
  // is not refused.
  if (AnglesEqual(angle, kTwoPi)) return kTwoPi;
  return std::abs(angle) > kTwoPi ? kUnset : NormaliseAngleOrUnset(angle);
}

bool AnglesEqual(double first, double second) {
  return IsNear(first, second, kOneArcSecond / 100);
}

double NormaliseAngleOrUnset(double angle) {
  return IsSet(angle) ? mod2PI(angle) : kUnset;
}

std::optional<SpiralPoint> TransitionPoint(const SpiralShape& shape, double along) {
  if (std::abs(along) < kLengthTolerance || std::abs(shape.radius) < kLengthTolerance) return SpiralPoint{};
  const auto point =
      IsInfiniteRadius(shape.otherRadius) ? PointFromStraight(shape, along) : PointBetweenRadii(shape, along);
  // A NaN or infinity in one member spoils the sum, so a single test covers all three.
  return point && std::isfinite(point->theta + point->x + point->y) ? point : std::nullopt;
}

std::optional<SpiralPoint> TransitionPointInContext(SpiralPlacement placement, const SpiralShape& shape,
                                                    double distance, const SpiralPoint& end) {
  if (!IsSet(shape.length) || !IsSet(shape.radius) || !IsSet(shape.tolerance) || !IsSet(distance)) return std::nullopt;
  if (std::abs(distance) < kLengthTolerance) return SpiralPoint{};
  // Before the start the alignment is still on the tangent, so only x changes, and it is negative.
  if (distance < 0) return SpiralPoint{0.0, distance, 0.0};

  const bool isExit = placement == SpiralPlacement::ExitLeft || placement == SpiralPlacement::ExitRight;
  const double onSpiral = std::min(distance, shape.length);
  // An exit spiral is entered at its sharper end: 30 m into one of 100 m is 70 m from the flatter
  // end.
  auto point = TransitionPoint(shape, isExit ? shape.length - onSpiral : onSpiral);
  if (!point) return std::nullopt;
  if (isExit) point = SeenFromEnd(*point, end);

  const double onTangent = distance - onSpiral;
  // The local point curves to the positive side; a left-hand spiral mirrors its y and theta, while
  // x stays.
  const double side = placement == SpiralPlacement::EntryLeft || placement == SpiralPlacement::ExitLeft ? -1.0 : 1.0;
  return SpiralPoint{side * point->theta, point->x + onTangent * std::cos(point->theta),
                     side * (point->y + onTangent * std::sin(point->theta))};
}

std::optional<SpiralLocation> TransitionLocation(SpiralPlacement placement, const SpiralLocation& start,
                                                 const SpiralShape& shape, double distance, const SpiralPoint& end) {
  const auto point = TransitionPointInContext(placement, shape, distance, end);
  if (!point || !IsSet(start.azimuth)) return std::nullopt;
  // Azimuths turn clockwise and directions the other way, so an offset to the right lies at the
  // direction less a quarter turn.
  const double direction = kHalfPi - start.azimuth;
  const CLocation onTangent = start.location.WithElevation(kUnset).PointAtDirectionDistance(direction, point->x);
  return SpiralLocation{onTangent.PointAtDirectionDistance(direction - kHalfPi, point->y),
                        mod2PI(start.azimuth + point->theta)};
}

}  // namespace corvane
