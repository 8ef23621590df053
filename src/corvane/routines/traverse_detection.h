#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

class CCorvaneDoc;

inline constexpr double kTraverseClosingToleranceMetres = 1.0;

/// A closed traverse that was found in the job's records.
struct CDetectedTraverse {
  /// Temporary; from the first backsight through the stations to the point that closes on it.
  std::unique_ptr<CPolyRecord> m_polyline;
  double m_precisionRatio = 0;  ///< The length over the misclosure; infinite for a perfect closure.
};

/// Every chain of setups, each on a point shot from the one before and sighting back to it, from which a point was shot
/// that lies within the tolerance of a backsight of the chain, and every such chain that was measured back onto its
/// own first backsight, closing on that point itself (a loop). The most precise comes first, and of those as precise,
/// the one that closes on the name that comes first.
[[nodiscard]] std::vector<CDetectedTraverse> DetectTraverses(const CCorvaneDoc& job,
                                                             double tolerance = kTraverseClosingToleranceMetres);

/// Where a traverse that ends on a point keeping its own position was measured to close: the position of the latest
/// shot to that point from a setup on the last station that sights the station before it. Such a traverse is a loop,
/// which ends on its own first point, or one that ends on a point that no shot from its last station placed, a known
/// point that the closing shot checked. Nothing for a traverse whose end was placed by its shot from the last station,
/// and for one whose closing shot was not taken.
[[nodiscard]] std::optional<CLocation> FindClosingShot(const CCorvaneDoc& job, const CPolyRecord& traverse);

/// The clockwise angle at the first point of a loop from its last station to its second, as measured: the angle from
/// the last station to the first setup's backsight, read at a later setup on the first point that sights the last
/// station, and the angle from that backsight to the second station, read at the first setup. Nothing where either
/// was not measured.
[[nodiscard]] std::optional<double> FindMeasuredClosingAngle(const CCorvaneDoc& job, const CPolyRecord& traverse);

}  // namespace corvane
