/*
 * Solves straight grades and parabolic vertical curves in profile. SolveParabolicCurve puts the
 * known point in place as PVC or PVI and hands the curve to one of three solvers, which differ in
 * how they find the length. Once the length is known, the other points follow in order: PVC and
 * PVI from each other, then the PVT from the PVI. ParabolicProfileAt and
 * ParabolicStationsAtElevation then read a solved curve, by station or by elevation.
 */
#include "corvane/curves/vertical_curves.h"

#include <cmath>

#include "corvane/core/tolerances.h"

namespace corvane {
namespace {

/// Grades closer than a tenth of a per cent are taken as equal; a smaller grade as flat.
constexpr double kGradeTolerance = 0.001;
/// How far past the ends of a curve a station still lies on it.
constexpr double kOnCurveTolerance = 1e-6;

constexpr TextId kLengthNotPositive{1499};
constexpr TextId kFlatGrade{2593};
constexpr TextId kElevationNotReached{3222};
constexpr TextId kNotOnCurve{1186};

// The limit itself does not count as small. The solvers also apply this test to lengths and height
// offsets, where 0.001 means a millimetre.
bool IsSmall(double value) {
  return std::abs(value) < kGradeTolerance;
}

// With the PVC at station 0 and elevation 100, a start grade of 0.04 and a length of 150, the PVI
// falls at station 75 and elevation 103.
void CompleteFromPvc(ParabolicCurve& curve) {
  const double half = curve.length / 2;
  curve.pvi = ProfileLocation(curve.pvc.x + half, curve.pvc.z + curve.startGrade * half);
}

void CompleteFromPvi(ParabolicCurve& curve) {
  const double half = curve.length / 2;
  curve.pvc = ProfileLocation(curve.pvi.x - half, curve.pvi.z - curve.startGrade * half);
}

// Starts from the PVI, so one of the two functions above must have run if the PVC was the known
// point.
void CompletePvt(ParabolicCurve& curve) {
  const double half = curve.length / 2;
  curve.pvt = ProfileLocation(curve.pvi.x + half, curve.pvi.z + curve.endGrade * half);
}

/// Where the curve's grade is zero: x = -g1 L / A past the PVC.
void SetTurningPoint(ParabolicCurve& curve) {
  const double change = curve.endGrade - curve.startGrade;
  if (IsSmall(change)) {
    curve.highLow = CLocation::InitNull();
    return;
  }
  const double g1 = curve.startGrade;
  curve.highLow =
      ProfileLocation(curve.pvc.x - g1 * curve.length / change, curve.pvc.z - g1 * g1 * curve.length / (2 * change));
}

/// The length of the curve through the point, from a known PVI. Between the two grade lines the point lies e1 above
/// the incoming one and e2 above the outgoing one; sqrt(e1 / e2) fixes where it falls on the parabola.
std::optional<double> LengthThroughFromPvi(const CLocation& pvi, const CLocation& point, double g1, double g2) {
  // The offsets grow with the square of the distance from each end, so the root equals u / (L -
  // u), with u measured from the PVC. For a PVI at 75, 103, grades 0.04 and -0.02 and a point at
  // 50, 101.5, the offsets are -0.5 and -2, the root is 0.5 and the length 2 * 25 * 1.5 / 0.5 =
  // 150.
  const double before = pvi.x - point.x;
  const double aboveIn = point.z - (pvi.z - g1 * before);
  const double aboveOut = point.z - (pvi.z - g2 * before);
  if (IsSmall(aboveOut)) return std::nullopt;
  const double ratio = aboveIn / aboveOut;
  // A parabola lies on the same side of both its tangents, so offsets of opposite sign fit no
  // curve.
  if (ratio < 0) return std::nullopt;
  const double root = std::sqrt(ratio);
  // Equal offsets would make the divisor below zero.
  if (IsSmall(1 - root)) return std::nullopt;
  const double length = 2 * before * (root + 1) / (1 - root);
  if (IsSmall(length) || length < 0) return std::nullopt;
  return length;
}

/// From a known PVC: the point's offset from the incoming grade is A u^2 / 2L.
std::optional<double> LengthThroughFromPvc(const CLocation& pvc, const CLocation& point, double g1, double g2) {
  // For a PVC at 0, 100, grades 0.04 and -0.02 and a point at 50, 101.5, the numerator is -150 and
  // the denominator -1, which gives a length of 150.
  const double along = point.x - pvc.x;
  const double numerator = along * along * (g2 - g1);
  const double denominator = 2 * (point.z - pvc.z - g1 * along);
  if (IsSmall(numerator) || IsSmall(denominator)) return std::nullopt;
  const double length = numerator / denominator;
  if (IsSmall(length) || length < 0) return std::nullopt;
  return length;
}

ParabolicSolution SolveByLength(ParabolicCurve curve, bool knownIsPvi) {
  if (curve.length <= 0) return {.error = kLengthNotPositive};
  knownIsPvi ? CompleteFromPvi(curve) : CompleteFromPvc(curve);
  CompletePvt(curve);
  SetTurningPoint(curve);
  return {.curve = curve};
}

ParabolicSolution SolveThroughPoint(ParabolicCurve curve, bool knownIsPvi, const CLocation& point) {
  const bool atPvi = knownIsPvi && IsSmall(curve.pvi.x - point.x) && IsSmall(curve.pvi.z - point.z);
  if (atPvi) {
    curve.length = 2 * std::abs(point.x - curve.pvi.x);
    curve.pvi = ProfileLocation(point.x, point.z);
    CompleteFromPvi(curve);
  } else {
    const std::optional<double> length = knownIsPvi
                                             ? LengthThroughFromPvi(curve.pvi, point, curve.startGrade, curve.endGrade)
                                             : LengthThroughFromPvc(curve.pvc, point, curve.startGrade, curve.endGrade);
    // No error text goes with this: the caller sees only that there is no curve.
    if (!length) return {};
    curve.length = *length;
    knownIsPvi ? CompleteFromPvi(curve) : CompleteFromPvc(curve);
  }
  CompletePvt(curve);
  SetTurningPoint(curve);
  // Between two equal grades the lower end stands for the low point.
  if (!curve.highLow.HasPosition()) curve.highLow = curve.pvt.z >= curve.pvc.z ? curve.pvc : curve.pvt;
  return {.curve = curve};
}

ParabolicSolution SolveByHighLow(ParabolicCurve curve, bool knownIsPvi, double highLowElevation) {
  const double g1 = curve.startGrade;
  const double g2 = curve.endGrade;
  // The start grade is a divisor in both formulas below, and the end grade in the one from the
  // PVI.
  if (IsSmall(g1) || IsSmall(g2)) return {.error = kFlatGrade};
  const bool alike = (g1 > 0 && g2 > 0) || (g1 < 0 && g2 < 0);
  if (knownIsPvi) {
    curve.length = std::abs((highLowElevation - curve.pvi.z) * 2 * (g1 - g2) / (g1 * g2));
    CompleteFromPvi(curve);
  } else {
    // From a PVC at elevation 100 with grades 0.04 and -0.02, a high point at 102 gives 0.06 * 2 *
    // 2 / 0.0016 = 150. It then lies 0.04 * 150 / 0.06 = 100 past the PVC.
    curve.length = std::abs((g2 - g1) * 2 * (curve.pvc.z - highLowElevation) / (g1 * g1));
    CompleteFromPvc(curve);
  }
  // Equal grades make the length zero, so this return also keeps the next line from dividing by
  // their difference.
  if (IsSmall(curve.length)) return {.gradesAlike = alike};
  curve.highLow = ProfileLocation(curve.pvc.x - g1 * curve.length / (g2 - g1), highLowElevation);
  CompletePvt(curve);
  return {.curve = curve, .gradesAlike = alike};
}

}  // namespace

double GradeEndElevation(double startStation, double startElevation, double grade, double endStation) {
  return (endStation - startStation) * grade + startElevation;
}

std::optional<double> GradeEndStation(double startStation, double startElevation, double grade, double endElevation) {
  if (IsSmall(grade)) return std::nullopt;
  return (endElevation - startElevation) / grade + startStation;
}

CLocation ProfileLocation(double station, double elevation) {
  return {station, elevation, elevation};
}

double ParabolicCurve::ElevationAlong(double along) const {
  // The length is a divisor here and in GradeAlong, so both need a solved curve.
  return pvc.z + startGrade * along + (endGrade - startGrade) * along * along / (2 * length);
}

double ParabolicCurve::GradeAlong(double along) const {
  return startGrade + (endGrade - startGrade) * along / length;
}

std::optional<ProfileAtStation> ParabolicProfileAt(const ParabolicCurve& curve, double station) {
  if (station < curve.pvc.x - kOnCurveTolerance || station > curve.pvt.x + kOnCurveTolerance) return std::nullopt;
  const double along = station - curve.pvc.x;
  return ProfileAtStation{.elevation = curve.ElevationAlong(along), .grade = curve.GradeAlong(along)};
}

bool ParabolicCurve::HasHighLowOnCurve() const {
  return highLow.HasPosition() && highLow.x >= pvc.x - kOnCurveTolerance && highLow.x <= pvt.x + kOnCurveTolerance;
}

ParabolicSolution SolveParabolicCurve(const ParabolicInput& input) {
  ParabolicCurve curve;
  curve.startGrade = input.startGrade;
  curve.endGrade = input.endGrade;
  curve.length = input.length;
  (input.knownIsPvi ? curve.pvi : curve.pvc) = ProfileLocation(input.known.x, input.known.z);
  switch (input.method) {
    case ParabolicMethod::Length:
      return SolveByLength(curve, input.knownIsPvi);
    case ParabolicMethod::ThroughPoint:
      return SolveThroughPoint(curve, input.knownIsPvi, input.through);
    case ParabolicMethod::HighLowElevation:
      return SolveByHighLow(curve, input.knownIsPvi, input.highLowElevation);
  }
  return {};
}

// The elevation E is reached where g1 u + r u^2 / 2 = E - z_c, with r = (g2 - g1) / L the rate of change of grade.
StationsAtElevation ParabolicStationsAtElevation(const ParabolicCurve& curve, double elevation) {
  const double rate = (curve.endGrade - curve.startGrade) / curve.length;
  const double g1 = curve.startGrade;
  // For grades 0.04 and -0.02 over 150 from elevation 100, the rate is -0.0004. Elevation 101.5
  // gives 0.0016 - 0.0012 = 0.0004, whose root 0.02 leads to 50 and 150 past the PVC. A negative
  // value means that the parabola never reaches the elevation.
  const double discriminant = g1 * g1 - 2 * rate * (curve.pvc.z - elevation);
  if (IsSmall(rate * curve.length) || discriminant < 0) return {.error = kElevationNotReached};

  StationsAtElevation found;
  bool any = false;
  for (const double sign : {1.0, -1.0}) {
    const double station = (-g1 + sign * std::sqrt(discriminant)) / rate + curve.pvc.x;
    if (station < curve.pvc.x - kOnCurveTolerance || station > curve.pvt.x + kOnCurveTolerance) continue;
    any = true;
    // At the high or low point both roots fall on one station, which is listed once.
    const bool sameAsFirst = !found.stations.empty() && IsNear(found.stations.front(), station);
    if (!sameAsFirst) found.stations.push_back(station);
  }
  if (!any) found.error = kNotOnCurve;
  return found;
}

}  // namespace corvane
