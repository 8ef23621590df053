#pragma once

#include <vector>

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

class CCorvaneDoc;
class CNewCogoPoint;
class CPointRecord;
class CPolyRecord;

/// Where the create-points command of the alignment list puts points along an alignment.
struct AlignmentPointChoice {
  bool breakPoints = false;  ///< The start, every join of horizontal or vertical segments, and the end.
  bool useInterval = false;
  /// Metres. The stations run on from the start station by whole intervals; a negative one walks from the end
  /// station back towards the start.
  double interval = 0;
};

/// The places of the points, in the order in which they are stored, on the alignment and with the profile's elevation
/// where there is one. With an interval, the first break point of the walk always has a point; the interval's
/// stations carry on across the joins of segments. Empty for an interval shorter than a millimetre.
[[nodiscard]] std::vector<CLocation> PlanAlignmentPoints(const CPolyRecord& alignment,
                                                         const AlignmentPointChoice& choice);

/// Moves every place as the point of beginning moves from `from` to `to`. Heights move only where both have an
/// elevation, and only on places that have one.
void MoveAlignmentPoints(std::vector<CLocation>& places, const CLocation& from, const CLocation& to);

struct AlignmentPointsStored {
  std::vector<CPointRecord*> points;
  /// The name of the point that could not be stored, which ended the run, or of the last one when the job file could
  /// not be written; empty when all were stored.
  QString failedName;
};

/// Stores a point at each place into the job through the builder, under its name or the next free one, each next one
/// after the last stored. The attribute values are blanked after each point, and the job file is written once at the
/// end.
[[nodiscard]] AlignmentPointsStored StoreAlignmentPoints(CCorvaneDoc& job, const std::vector<CLocation>& places,
                                                         CNewCogoPoint& builder);

}  // namespace corvane
