#pragma once

#include <memory>
#include <vector>

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

class CJobFileDoc;

inline constexpr double kTraverseClosingToleranceMetres = 1.0;

/// A closed traverse that was found in the job's records.
struct CDetectedTraverse {
  /// Temporary; from the first backsight through the stations to the point that closes on it.
  std::unique_ptr<CPolyRecord> m_polyline;
  double m_precisionRatio = 0;  ///< The length over the misclosure; infinite for a perfect closure.
};

/// Every chain of setups, each on a point shot from the one before and sighting back to it, from which a point was shot
/// that lies within the tolerance of a backsight of the chain. The most precise comes first, and of those as precise,
/// the one that closes on the name that comes first.
[[nodiscard]] std::vector<CDetectedTraverse> DetectTraverses(const CJobFileDoc& job,
                                                             double tolerance = kTraverseClosingToleranceMetres);

}  // namespace corvane
