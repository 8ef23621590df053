#pragma once

#include <bitset>
#include <optional>

namespace corvane {

/// The parts of a circular curve, in metres and radians. A part that the curve does not have is unset: the tangent and
/// external of a half circle, and the chord degree of a curve too tight for a chord of 100 units.
struct CurveParts {
  double radius = 0.0;
  double delta = 0.0;
  double length = 0.0;
  double chord = 0.0;
  double degreeArc = 0.0;    ///< The angle under an arc of 100 of the job's distance units.
  double degreeChord = 0.0;  ///< The angle under a chord of 100 of the job's distance units.
  double tangent = 0.0;
  double external = 0.0;
  double middleOrdinate = 0.0;
};

/// Solves a circular curve from its radius, a degree of curve or its central angle, and one more part. Set the known
/// parts (a zero counts as not given), call Solve, and read the others.
class CurveSolver : public CurveParts {
 public:
  double segmentArea = 0.0;  ///< Between the arc and its chord.
  double sectorArea = 0.0;
  double tangentArea = 0.0;  ///< Between the arc and its tangents; unset for a half circle.
  /// Take the rest of the circle when the central angle is derived from the radius and a chord or a tangent, which an
  /// arc shares with the rest of its circle, and the longer arc when an external of at least twice the radius fits both
  /// a shorter and a longer one. A length or middle ordinate tells the two apart by itself.
  bool largeArc = false;

  void SetRadius(double value) { Give(kRadius, radius, value); }
  void SetDelta(double value) { Give(kDelta, delta, value); }
  void SetLength(double value) { Give(kLength, length, value); }
  void SetChord(double value) { Give(kChord, chord, value); }
  void SetDegreeArc(double value) { Give(kDegreeArc, degreeArc, value); }
  void SetDegreeChord(double value) { Give(kDegreeChord, degreeChord, value); }
  void SetTangent(double value) { Give(kTangent, tangent, value); }
  void SetExternal(double value) { Give(kExternal, external, value); }
  void SetMiddleOrdinate(double value) { Give(kMiddleOrdinate, middleOrdinate, value); }

  /// False when the given parts make no curve. Either way it forgets which parts were given, and `largeArc`.
  [[nodiscard]] bool Solve();

 private:
  enum Part {
    kRadius,
    kDelta,
    kLength,
    kChord,
    kDegreeArc,
    kDegreeChord,
    kTangent,
    kExternal,
    kMiddleOrdinate,
    kParts
  };

  void Give(Part part, double& member, double value);
  bool CompleteRadiusAndDelta();
  [[nodiscard]] std::optional<double> RadiusFromDelta() const;
  [[nodiscard]] std::optional<double> DeltaFromRadius() const;
  /// The part that gives the central angle with the radius is the same for the arc and for the rest of its circle.
  [[nodiscard]] bool FitsEitherArc() const;
  bool ComputeParts();
  void ComputeTangentParts();

  std::bitset<kParts> m_given;
};

/// The curve that was solved last, anywhere in the program. The arc input rows offer it again.
[[nodiscard]] const CurveParts& LastCurveValues();

}  // namespace corvane
