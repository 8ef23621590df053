#include "corvane/curves/curve_figures.h"

#include <cmath>

#include "corvane/core/plane_geometry.h"
#include "corvane/core/tolerances.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

/// Below this a cross product is taken as zero.
constexpr double kCollinearCross = 1e-11;
/// Circles whose centres lie within this of touching touch: centres at grid coordinates carry rounding of a nanometre
/// or so, which the tangent's length, the square root of a difference of squares, would make a millimetre.
constexpr double kTouchingTolerance = 1e-8;  // metres

double DirectionTo(const CLocation& from, const CLocation& to) {
  return from.InverseTo(to).direction;
}

}  // namespace

void GiveCurvature(CurveSolver& curve, ArcCurvaturePart part, double value) {
  switch (part) {
    case ArcCurvaturePart::Radius:
      return curve.SetRadius(value);
    case ArcCurvaturePart::Delta:
      return curve.SetDelta(value);
    case ArcCurvaturePart::DegreeArc:
      return curve.SetDegreeArc(value);
    case ArcCurvaturePart::DegreeChord:
      return curve.SetDegreeChord(value);
  }
}

void GiveExtent(CurveSolver& curve, ArcExtentPart part, double value) {
  switch (part) {
    case ArcExtentPart::Delta:
      return curve.SetDelta(value);
    case ArcExtentPart::Length:
      return curve.SetLength(value);
    case ArcExtentPart::Chord:
      return curve.SetChord(value);
    case ArcExtentPart::Tangent:
      return curve.SetTangent(value);
    case ArcExtentPart::MiddleOrdinate:
      return curve.SetMiddleOrdinate(value);
    case ArcExtentPart::External:
      return curve.SetExternal(value);
    case ArcExtentPart::None:
      return;
  }
}

std::optional<CurveSolver> CurveHandover::Solve() const {
  CurveSolver curve;
  GiveCurvature(curve, parts.curvaturePart, parts.curvatureValue);
  GiveExtent(curve, parts.extentPart, parts.extentValue);
  if (!curve.Solve()) return std::nullopt;
  return curve;
}

void CurveStakeHandover::TakeCurve(const CurveSolver& solved, std::uint8_t validFlags) {
  flags = validFlags;
  curve = solved;
  segmentArea = solved.segmentArea;
  sectorArea = solved.sectorArea;
  filletArea = solved.tangentArea;
}

CurveStakeHandover& GetCurveStakeHandover() {
  static framework::RunMemory<CurveStakeHandover> handover;
  return *handover;
}

LocalCurve LayOutLocalCurve(const CurveParts& curve) {
  LocalCurve local;
  const double halfDelta = curve.delta / 2;
  local.pc = local.radiusPoint.PointAtDirectionDistance(-halfDelta, curve.radius, false);
  if (IsSet(curve.tangent)) {
    const double back = curve.delta < kPi ? -halfDelta + kHalfPi : -halfDelta - kHalfPi;
    local.pi = local.pc.PointAtDirectionDistance(back, curve.tangent, false);
    local.pt = local.pi.PointAtDirectionDistance(back + curve.delta, curve.tangent, false);
    // The tangents are listed as the curve runs, counter-clockwise from the PC; past a half circle the PI lies
    // behind the PC, against the direction of travel.
    const double travelAtPc = -halfDelta + kHalfPi;
    local.backTangent = mod2PI(travelAtPc);
    local.aheadTangent = mod2PI(travelAtPc + curve.delta);
  } else {
    local.pi = CLocation::InitNull();
    local.pt = local.radiusPoint.PointAtDirectionDistance(halfDelta, curve.radius, false);
  }
  local.isMinorArc = Cross(local.pc, local.radiusPoint, local.pt) > 0;
  return local;
}

PlacedCurve PlaceCurve(const CLocation& pc, const CLocation& radiusPoint, const CLocation& pt, Turn turn,
                       const CurveParts& curve) {
  const double sign = TurnSign(turn);
  PlacedCurve placed{.pc = pc, .radiusPoint = radiusPoint, .pt = pt, .pi = CLocation::InitNull(), .turn = turn};
  placed.pcTangent = mod2PI(DirectionTo(radiusPoint, pc) + sign * kHalfPi);
  placed.ptTangent = mod2PI(DirectionTo(radiusPoint, pt) + sign * kHalfPi);
  placed.chordDirection = mod2PI(placed.pcTangent + sign * curve.delta / 2);
  if (IsSet(curve.tangent)) {
    // The PI of a curve of more than a half circle lies behind the PC.
    const double towardsPi = curve.delta > kPi ? placed.pcTangent + kPi : placed.pcTangent;
    placed.pi = pc.PointAtDirectionDistance(towardsPi, curve.tangent);
  }
  return placed;
}

TangentsAngle DeltaFromTangents(double towardsPc, double towardsPt) {
  constexpr TextId kSameTangents{3229};
  constexpr TextId kOppositeTangents{3069};
  if (std::abs(towardsPc - towardsPt) < kOneArcSecond) return {.error = kSameTangents};
  const double delta = kPi - SmallerAngleBetween(towardsPc, towardsPt);
  if (std::abs(delta) < kOneArcSecond) return {.error = kOppositeTangents};
  return {.delta = delta};
}

PlacedCurve CurveAtIntersection(const CLocation& pi, double towardsPc, double towardsPt, const CurveParts& curve) {
  const CLocation pc = pi.PointAtDirectionDistance(towardsPc, curve.tangent);
  const CLocation pt = pi.PointAtDirectionDistance(towardsPt, curve.tangent);
  const CLocation radiusPoint =
      pi.PointAtDirectionDistance(BisectorDirection(towardsPc, towardsPt), curve.radius + curve.external);
  // Between two tangents the curve is always the shorter arc.
  PlacedCurve placed = PlaceCurve(pc, radiusPoint, pt, LeftIf(Cross(pc, radiusPoint, pt) > 0), curve);
  placed.pi = pi;
  return placed;
}

std::optional<ThreePointCircle> CircleThroughCurvePoints(const CLocation& pc, const CLocation& onCurve,
                                                         const CLocation& pt) {
  const std::optional<ArcCircle> circle = CircleThroughThreePoints(pc, pt, onCurve);
  if (!circle) return std::nullopt;
  return ThreePointCircle{circle->centre, circle->turn};
}

double SweptAngle(const CLocation& pc, const CLocation& radiusPoint, const CLocation& pt, Turn turn) {
  const double cross = Cross(pc, radiusPoint, pt);
  const double swept =
      mod2PI(TurnSign(turn) * std::atan2(std::abs(cross) < kCollinearCross ? 0.0 : cross, Dot(pc, radiusPoint, pt)));
  return swept < kTwoPi ? swept : 0.0;
}

CLocation RadiusPointFromChord(const CLocation& pc, const CLocation& pt, Turn turn, const CurveParts& curve) {
  const double chord = DirectionTo(pc, pt);
  return pc.PointAtDirectionDistance(chord + TurnSign(turn) * (kPi - curve.delta) / 2, curve.radius);
}

std::optional<double> DeltaFromTangentAndChord(double tangent, double chord) {
  if (tangent < kLengthTolerance || chord < kLengthTolerance || 2 * tangent <= chord) return std::nullopt;
  const std::optional<Triangle> triangle = TriangleFromThreeSides(tangent, tangent, chord);
  if (!triangle) return std::nullopt;
  return kPi - triangle->angleC;
}

// The common tangent touches each circle where the radius stands square to it. With s the sum of the radii for a
// crossing tangent and their difference for an outer one, the tangent between the touching points is sqrt(D^2 - s^2)
// long for centres D apart, and g = atan2(that, s) is the angle at a centre between the line of centres and the radius.
std::optional<CircleTangent> TangentToCircles(const CLocation& firstCentre, double firstRadius,
                                              const CLocation& secondCentre, double secondRadius,
                                              CircleTangentKind kind) {
  const bool crossing = kind == CircleTangentKind::CrossingLeftRight || kind == CircleTangentKind::CrossingRightLeft;
  const double apart = firstCentre.HorizontalDistanceTo(secondCentre);
  const double across = crossing ? firstRadius + secondRadius : std::abs(firstRadius - secondRadius);
  const double scale = std::max(apart, across);
  if (scale == 0) return std::nullopt;
  if (across - apart > kTouchingTolerance) return std::nullopt;
  const bool touching = std::abs(apart - across) <= kTouchingTolerance;
  const double squares = touching ? 0.0 : (apart / scale) * (apart / scale) - (across / scale) * (across / scale);

  double g = std::atan2(scale * std::sqrt(squares), across);
  double h = crossing ? g : kPi - g;
  if (!crossing && firstRadius > secondRadius) std::swap(g, h);

  const double towardsSecond = DirectionTo(firstCentre, secondCentre);
  const double towardsFirst = mod2PI(towardsSecond + kPi);
  const bool firstOnRight = kind == CircleTangentKind::OuterRight || kind == CircleTangentKind::CrossingRightLeft;
  const bool secondOnRight = kind == CircleTangentKind::OuterRight || kind == CircleTangentKind::CrossingLeftRight;
  const double firstAngle = firstOnRight ? towardsSecond - h : towardsSecond + h;
  const double secondAngle = secondOnRight ? towardsFirst + g : towardsFirst - g;
  return CircleTangent{firstCentre.PointAtDirectionDistance(firstAngle, firstRadius, false),
                       secondCentre.PointAtDirectionDistance(secondAngle, secondRadius, false)};
}

}  // namespace corvane
