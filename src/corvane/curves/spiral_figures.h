#pragma once

// The clothoid transition from a tangent into a circular curve, as the spiral routines list, lay out and traverse it.

#include <optional>

#include "corvane/core/directions.h"
#include "corvane/core/location.h"
#include "platform/resource_ids.h"

namespace corvane {

/// A clothoid of length Ls from a straight into a curve of radius R, seen from its start on the tangent (TS).
struct SpiralFigures {
  double radius = 0.0;
  double length = 0.0;
  double theta = 0.0;  ///< The spiral angle between the tangents at both ends: Ls / 2R.
  double x = 0.0;      ///< Of the end (SC), along the start tangent.
  double y = 0.0;      ///< Of the end, square to the start tangent.
  double k = 0.0;      ///< Along the start tangent to the point opposite the shifted curve's centre.
  double p = 0.0;      ///< The shift of the curve off the tangent.

  /// From the TS to where the tangents at both ends meet; unset for a spiral without an angle.
  [[nodiscard]] double LongTangent() const;
  /// From there to the SC.
  [[nodiscard]] double ShortTangent() const;
};

/// The figures, or the message that refuses them: the length or radius under a millimetre, a length that the
/// series cannot follow, or a spiral angle above a right angle.
struct SpiralSolution {
  std::optional<SpiralFigures> figures;
  TextId error{};
  bool errorIsRadius = false;     ///< The radius row, not the length row, is at fault.
  bool passedTolerances = false;  ///< Both values were at least a millimetre; a refusal came from the spiral itself.
};

[[nodiscard]] SpiralSolution SolveSpiral(double radius, double length);

/// A point `along` metres from the TS: its offsets from the start tangent, and as the surveyor lays it out from the
/// TS, its deflection from that tangent and the chord to it.
struct SpiralLayoutPoint {
  double x = 0.0;
  double y = 0.0;
  double deflection = 0.0;
  double chord = 0.0;
};

[[nodiscard]] std::optional<SpiralLayoutPoint> SpiralPointAlong(const SpiralFigures& spiral, double along);

/// The end of a spiral traversed from a known point, and the foot of its offset on the tangent.
struct SpiralTraverse {
  CLocation end;      ///< The SC from a TS, or the ST from a CS.
  CLocation tangent;  ///< On the tangent at the TS or the ST.
};

/// `direction` is the tangent's at the known point in the direction of travel. The new points keep its elevation.
[[nodiscard]] SpiralTraverse TraverseSpiral(const SpiralFigures& spiral, const CLocation& known, double direction,
                                            Turn turn, bool knownIsTs);

}  // namespace corvane
