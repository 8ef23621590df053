#pragma once

// Straight grades and equal-tangent parabolic vertical curves. A profile point holds its station in x and its
// elevation both in y and in z; grades are ratios (0.05 for 5 per cent).

#include <optional>
#include <vector>

#include "corvane/core/location.h"
#include "platform/resource_ids.h"

namespace corvane {

/// The elevation reached at `endStation` on a grade from a start point.
[[nodiscard]] double GradeEndElevation(double startStation, double startElevation, double grade, double endStation);
/// The station at which a grade reaches the elevation; nothing on a grade flatter than a tenth of a per cent.
[[nodiscard]] std::optional<double> GradeEndStation(double startStation, double startElevation, double grade,
                                                    double endElevation);

/// A profile point from its station and elevation.
[[nodiscard]] CLocation ProfileLocation(double station, double elevation);

/// What the parabolic curve is solved from besides its grades and one known point.
enum class ParabolicMethod { Length = 0, ThroughPoint = 1, HighLowElevation = 2 };

/// An equal-tangent parabolic vertical curve. The PVI lies at half the length from the PVC.
struct ParabolicCurve {
  CLocation pvc = CLocation::InitNull();
  CLocation pvi = CLocation::InitNull();
  CLocation pvt = CLocation::InitNull();
  CLocation highLow = CLocation::InitNull();  ///< Unset when the grades are equal within a tenth of a per cent.
  double length = 0.0;
  double startGrade = 0.0;
  double endGrade = 0.0;

  /// The elevation `along` metres past the PVC.
  [[nodiscard]] double ElevationAlong(double along) const;
  /// The grade `along` metres past the PVC.
  [[nodiscard]] double GradeAlong(double along) const;
  /// True when the high or low point lies between the PVC and the PVT.
  [[nodiscard]] bool HasHighLowOnCurve() const;
};

struct ParabolicInput {
  ParabolicMethod method = ParabolicMethod::Length;
  bool knownIsPvi = false;
  CLocation known;                ///< The PVC or the PVI.
  double length = 0.0;            ///< Method Length.
  CLocation through;              ///< Method ThroughPoint.
  double highLowElevation = 0.0;  ///< Method HighLowElevation.
  double startGrade = 0.0;
  double endGrade = 0.0;
};

struct ParabolicSolution {
  std::optional<ParabolicCurve> curve;
  TextId error{};            ///< May be empty when there is no curve: the through point fits none.
  bool gradesAlike = false;  ///< Both grades rise or both fall: the high or low point lies off the curve.
};

[[nodiscard]] ParabolicSolution SolveParabolicCurve(const ParabolicInput& input);

/// The elevation and grade of the curve at a station; nothing off the curve.
struct ProfileAtStation {
  double elevation = 0.0;
  double grade = 0.0;
};
[[nodiscard]] std::optional<ProfileAtStation> ParabolicProfileAt(const ParabolicCurve& curve, double station);

/// The stations, in order of the formula's two roots, at which the curve reaches the elevation and that lie on it.
struct StationsAtElevation {
  std::vector<double> stations;  ///< Within a millimetre of each other, two roots are one station.
  TextId error{};
};
[[nodiscard]] StationsAtElevation ParabolicStationsAtElevation(const ParabolicCurve& curve, double elevation);

}  // namespace corvane
