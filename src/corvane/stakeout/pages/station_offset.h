#pragma once

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"
#include "platform/resource_ids.h"

// Where a station and an offset along a line lie on the ground, for the station-and-offset stake wizards. Distances
// are metres; offsets are positive to the right of the direction of increasing station.
namespace corvane {

class CPolyRecord;

/// A vertical offset in metres, or a grade (rise over run) applied to the size of the horizontal offset.
struct VOffsetGrade {
  double value = 0;
  bool isGrade = false;

  /// Below a millimetre, or a grade of less than an arc-second.
  [[nodiscard]] bool IsZero() const;
  [[nodiscard]] double VerticalOffsetAt(double offset) const;
};

/// The point of the line at a station, and the unit vector square to it, to the right.
struct SolvedStation {
  CLocation location = CLocation::InitNull();
  Normal normal;
  /// The surveyor is warned of something, but the station is used.
  TextId warning;
};

/// On the whole alignment; the station must lie on it. Empty, with the reason, when it cannot be solved.
[[nodiscard]] std::optional<SolvedStation> SolveStationOnAlignment(const CPolyRecord& line, double station,
                                                                   TextId& refusal);
/// On the line's first horizontal segment, a line or an arc, which is extended to the station when it lies beyond it;
/// the longer segment then replaces the first so that the maps show the extension.
[[nodiscard]] std::optional<SolvedStation> SolveStationOnFirstSegment(CPolyRecord& line, double station,
                                                                      TextId& refusal);

/// The design location at the offset and the vertical offset from the line's point.
[[nodiscard]] CLocation OffsetLocation(const SolvedStation& solved, double offset, const VOffsetGrade& vertical);

/// The station one step on; with `atJunctions` the step stops at the first junction of segments more than a
/// millimetre inside it.
[[nodiscard]] double StepStation(const CPolyRecord& line, double station, double step, bool atJunctions);

}  // namespace corvane
