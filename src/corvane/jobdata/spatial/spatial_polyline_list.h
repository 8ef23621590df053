#pragma once

#include <memory>
#include <vector>

#include "corvane/core/location.h"

// Which lines a rectangle of the plan holds. A rectangle is given by its north-west and south-east corners, and
// includes its edges.
namespace corvane {

class CPolyRecord;
class CRecord;
class CRecordDatabase;
class CSegment;
class PlanExtents;

/// Finds the segments of the job's polylines that may touch a rectangle. It keeps no index, so it is never out of date.
class CSpatialPolylineList {
 public:
  explicit CSpatialPolylineList(const CRecordDatabase& records) : m_records(records) {}

  /// The segments stay their polylines'.
  [[nodiscard]] std::vector<const CSegment*> QueryRect(const CLocation& topLeft, const CLocation& bottomRight) const;

 private:
  const CRecordDatabase& m_records;
};

/// The polylines that a map makes of base-map elements while it looks for something to snap to.
using SnapToList = std::vector<std::unique_ptr<CPolyRecord>>;

[[nodiscard]] bool ExtentsOverlapRect(const PlanExtents& extents, const CLocation& topLeft,
                                      const CLocation& bottomRight);
[[nodiscard]] bool RecordMayTouchRect(const CRecord& record, const CLocation& topLeft, const CLocation& bottomRight);
[[nodiscard]] bool SegmentMayTouchRect(const CSegment& segment, const CLocation& topLeft, const CLocation& bottomRight);

/// The stations, ascending, at which an arc or a spiral crosses the rectangle's border; none for other kinds.
[[nodiscard]] std::vector<double> SegmentRectCrossings(const CSegment& segment, const CLocation& topLeft,
                                                       const CLocation& bottomRight);

}  // namespace corvane
