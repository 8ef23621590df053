#include "corvane/core/curve_solver.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/directions.h"
#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr double kDegreeOfCurveUnits = 100.0;
constexpr double kHalfCircleTolerance = 1e-5;

/// The last curve solved, for the rest of the program's run.
CurveParts& LastCurve() {
  static framework::RunMemory<CurveParts> curve;
  return *curve;
}

/// A sine or cosine that rounding may have pushed just out of range.
std::optional<double> InUnitRange(double value) {
  if (std::abs(value) - 1 >= kOneArcSecond) return std::nullopt;
  return std::clamp(value, -1.0, 1.0);
}

std::optional<double> DeltaFromHalfSine(double sine) {
  const auto value = InUnitRange(sine);
  return value ? std::optional(2 * std::asin(*value)) : std::nullopt;
}

std::optional<double> DeltaFromHalfCosine(double cosine) {
  const auto value = InUnitRange(cosine);
  return value ? std::optional(2 * std::acos(*value)) : std::nullopt;
}

/// An arc goes round its centre at most once: a longer one is no circular curve.
bool GoesRoundOnceAtMost(double delta) {
  return std::abs(delta) <= kTwoPi + kOneArcSecond;
}

/// A chord of 100 units subtends a half circle at most: a degree of 340° names no curve, where its sine would give
/// the radius of one of 20°.
bool IsChordDegree(double degreeChord) {
  return std::abs(degreeChord) <= kPi + kOneArcSecond;
}

void DropSigns(CurveParts& curve) {
  for (double* part : {&curve.radius, &curve.delta, &curve.length, &curve.chord, &curve.degreeArc, &curve.degreeChord,
                       &curve.tangent, &curve.external, &curve.middleOrdinate}) {
    if (IsSet(*part)) *part = std::abs(*part);
  }
}

}  // namespace

const CurveParts& LastCurveValues() {
  return LastCurve();
}

void CurveSolver::Give(Part part, double& member, double value) {
  member = value;
  m_given[part] = value != 0.0 && IsSet(value);
}

bool CurveSolver::Solve() {
  bool solved = CompleteRadiusAndDelta();
  if (solved) {
    DropSigns(*this);
    solved = ComputeParts();
  }
  // The rows of the next curve page offer the parts of the last curve that was solved, never those of one refused.
  if (solved) LastCurve() = *this;
  m_given.reset();
  largeArc = false;
  return solved;
}

bool CurveSolver::CompleteRadiusAndDelta() {
  const double standardLength = DisplayDistanceToMeters(kDegreeOfCurveUnits);
  if (m_given[kDegreeArc]) SetRadius(standardLength / degreeArc);
  if (m_given[kDegreeChord]) {
    if (!IsChordDegree(degreeChord)) return false;
    SetRadius(standardLength / 2 / std::sin(degreeChord / 2));
  }
  if (m_given[kDelta] && !GoesRoundOnceAtMost(delta)) return false;
  if (m_given[kRadius] == m_given[kDelta]) return m_given[kRadius];

  const auto derived = m_given[kDelta] ? RadiusFromDelta() : DeltaFromRadius();
  if (!derived || !std::isfinite(*derived)) return false;
  if (!m_given[kDelta] && !GoesRoundOnceAtMost(*derived)) return false;
  if (m_given[kDelta]) {
    radius = std::abs(*derived);
  } else {
    delta = largeArc && FitsEitherArc() ? mod2PI(kTwoPi - *derived) : *derived;
  }
  return true;
}

bool CurveSolver::FitsEitherArc() const {
  // The central angle comes from the first part given in the order length, chord, tangent, external, middle ordinate.
  return !m_given[kLength] && (m_given[kChord] || m_given[kTangent]);
}

std::optional<double> CurveSolver::RadiusFromDelta() const {
  const double half = delta / 2;
  if (m_given[kLength]) return length / delta;
  if (m_given[kChord]) return chord / (2 * std::sin(half));
  if (m_given[kTangent]) return tangent / std::tan(half);
  if (m_given[kExternal]) {
    if (IsNear(delta, kPi, kOneArcSecond)) return std::nullopt;
    return external / (1 / std::cos(half) - 1);
  }
  if (m_given[kMiddleOrdinate]) return middleOrdinate / (1 - std::cos(half));
  return std::nullopt;
}

std::optional<double> CurveSolver::DeltaFromRadius() const {
  if (m_given[kLength]) return length / radius;
  if (m_given[kChord]) return DeltaFromHalfSine(chord / (2 * radius));
  if (m_given[kTangent]) return 2 * std::atan(tangent / radius);
  if (m_given[kExternal]) {
    // Past a half circle the PI lies beyond the radius point, so the external is the radius longer than the distance
    // from the PI to the radius point: only from twice the radius on does an external also fit the longer arc.
    if (largeArc && external >= 2 * radius) return DeltaFromHalfCosine(-1 / (external / radius - 1));
    return DeltaFromHalfCosine(1 / (external / radius + 1));
  }
  if (m_given[kMiddleOrdinate]) return DeltaFromHalfCosine(1 - middleOrdinate / radius);
  return std::nullopt;
}

bool CurveSolver::ComputeParts() {
  if (delta < kOneArcSecond || radius < kLengthTolerance) return false;
  const double standardLength = DisplayDistanceToMeters(kDegreeOfCurveUnits);
  length = radius * delta;
  chord = std::abs(2 * radius * std::sin(delta / 2));
  degreeArc = standardLength / radius;
  degreeChord = standardLength <= 2 * radius ? 2 * std::asin(standardLength / (2 * radius)) : kUnset;
  if (!m_given[kMiddleOrdinate]) middleOrdinate = radius * (1 - std::cos(delta / 2));
  sectorArea = radius * radius * delta / 2;
  segmentArea = sectorArea - radius * radius * std::sin(delta) / 2;
  ComputeTangentParts();
  return true;
}

void CurveSolver::ComputeTangentParts() {
  if (IsNear(delta, kPi, kHalfCircleTolerance)) {
    tangent = kUnset;
    tangentArea = kUnset;
    if (!m_given[kExternal]) external = kUnset;
    return;
  }
  tangent = std::abs(radius * std::tan(delta / 2));
  if (!m_given[kExternal]) external = std::abs(tangent * std::tan(delta / 4));
  // The fillet lies between the arc and the tangents, which with the chord make the triangle at the PI. Within a half
  // circle that triangle holds the segment; beyond one they lie either side of the chord and the fillet is both.
  const double tangentTriangle = tangent * tangent * std::abs(std::sin(delta)) / 2;
  tangentArea = delta < kPi ? tangentTriangle - segmentArea : segmentArea + tangentTriangle;
}

}  // namespace corvane
