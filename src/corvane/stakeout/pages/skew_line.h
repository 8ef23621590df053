#pragma once

#include "corvane/jobdata/polylines/poly_record.h"

// A skew line: a straight line that crosses a base line at one of its stations, turned clockwise from the base line's
// forward direction by the skew angle. Its stations are 0 at the crossing, negative on the first half. Metres and
// radians.
namespace corvane {

/// What skew-line staking keeps for the program run. Its lines are copies of the job's, which take the job as their
/// owner, so the memory starts again with the run's other memories.
struct SkewLineMemory {
  double skewAngle = 0;
  double crossingStation = 0;
  /// The station along the skew line last read from the station page.
  double stationOnSkewLine = 0;
  CPolyRecord skewLine{PolyKind::Alignment, PolyStorage::Temporary};
  bool valid = false;
  /// The base line, while the skew line takes its place in a wizard; empty otherwise.
  CPolyRecord savedBaseLine{PolyKind::Alignment, PolyStorage::Temporary};
};

[[nodiscard]] SkewLineMemory& GetSkewLineMemory();

struct SkewLine {
  CLocation crossing;
  CLocation first;   ///< At station -halfLength.
  CLocation second;  ///< At station +halfLength.
  double halfLength = 0;
  double baseDirection = 0;  ///< Forward along the base line at the crossing.
};

/// Empty when the base line gives no point or no direction at the station, as beyond its end.
[[nodiscard]] std::optional<SkewLine> ComputeSkewLine(const CPolyRecord& baseLine, double station, double skewAngle);

/// Puts the one segment of the skew line into the record, stationed from -halfLength.
void StoreSkewLine(const SkewLine& skew, CPolyRecord& record);

}  // namespace corvane
