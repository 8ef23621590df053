#pragma once

// The field values for setting out a circular curve by stations, in the curve's own frame (curve_figures.h): the
// values do not depend on where the curve lies. Distances are metres, angles radians.

#include <optional>

#include "corvane/core/curve_solver.h"
#include "corvane/core/location.h"
#include "corvane/curves/curve_figures.h"
#include "platform/resource_ids.h"

namespace corvane {

/// How the surveyor sets out a point of the curve.
enum class CurveLayoutMethod {
  DeflectionFromPc = 0,  ///< deflection angle and chord from the PC
  FromPi = 1,            ///< angle and distance from the PI
  TangentOffsets = 2,    ///< along the back tangent and square off it
  ChordOffsets = 3,      ///< along the long chord and square off it
};

/// Which station a layout step goes to: the one typed, or one interval on or back.
enum class LayoutStep { Previous = -1, Here = 0, Next = 1 };

struct LayoutStations {
  double pc = 0.0;       ///< The station of the PC.
  double length = 0.0;   ///< Of the arc.
  double current = 0.0;  ///< The station that the surveyor typed, or the last one laid out.
  double interval = 0.0;
  bool useInterval = true;
};

/// The station that a step lays out. A step on or back stays on the curve; without the interval every step goes to the
/// PC. Nothing when the station typed lies off the curve.
[[nodiscard]] std::optional<double> StationToLayOut(const LayoutStations& stations, LayoutStep step);

/// What the surveyor needs to set out the point X of the curve at one station. Values that the method does not list
/// are unset.
struct CurveLayoutValues {
  CLocation point;             ///< X, on the curve.
  double angle = kUnset;       ///< The deflection at the PC, the angle at the PI from X to the PC, or at the PC from
                               ///< the PI to X (chord offsets), counter-clockwise in (0, 2 pi].
  double distance = kUnset;    ///< The chord from the PC, or the distance from the PI.
  double along = kUnset;       ///< Along the back tangent, or along the long chord.
  double offset = kUnset;      ///< Square off the back tangent, or off the long chord.
  double backFromPi = kUnset;  ///< Tangent offsets: the distance back from the PI to the foot.
  CLocation foot;              ///< The foot of the offset; unset without one.
  TextId refusal{};            ///< Set when the method cannot set out a half circle.
};

/// Nothing when the station has no point on the curve.
[[nodiscard]] std::optional<CurveLayoutValues> LayOutCurveAt(const CurveParts& curve, double pcStation, double station,
                                                             CurveLayoutMethod method);

/// The point of the curve at a station, in its own frame.
[[nodiscard]] std::optional<CLocation> LocalCurvePointAt(const CurveParts& curve, double pcStation, double station);

}  // namespace corvane
