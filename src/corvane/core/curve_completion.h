#pragma once

// Completes arcs and spirals of which a file gives only some points. The PI is where a curve's end tangents meet.

#include <optional>

#include "corvane/core/directions.h"
#include "corvane/core/location.h"
#include "corvane/core/transition_curves.h"

namespace corvane {

/// True when the point lies left of the ray, by however little.
[[nodiscard]] bool IsLeftOfRay(const CLocation& point, const CLocation& from, const CLocation& through);

/// The PI of the shorter arc between the two ends. Nothing when they are not equally far from the centre, or coincide.
/// The PI of a half circle lies very far away.
[[nodiscard]] std::optional<CLocation> ArcPIFromStartEndCenter(const CLocation& start, const CLocation& end,
                                                               const CLocation& centre);
/// As ArcPIFromStartEndCenter, but nothing for a half circle.
[[nodiscard]] std::optional<CLocation> ArcPIFromCenterStartEnd(const CLocation& centre, const CLocation& start,
                                                               const CLocation& end);
/// Nothing unless the tangent at the start points at the PI.
[[nodiscard]] std::optional<CLocation> ArcEndFromPIStartCenter(const CLocation& intersection, const CLocation& start,
                                                               const CLocation& centre);
/// The PI of a spiral between a straight and the radius. `startsAtTangent` is set for an entry spiral.
[[nodiscard]] std::optional<CLocation> SpiralPIFromChord(SpiralKind kind, const CLocation& start, const CLocation& end,
                                                         double length, double radius, bool startsAtTangent, Turn turn);

}  // namespace corvane
