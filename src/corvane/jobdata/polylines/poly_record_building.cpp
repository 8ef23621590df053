// Building and editing a polyline vertex by vertex.

#include <algorithm>

#include "corvane/core/plane_geometry.h"
#include "corvane/core/units.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"

namespace corvane {
namespace {

// Builds polylines from points, locations and arcs, and edits them by vertex or by segment. The
// append methods end in AppendSegment, which sets the record's kind from whether the new segment
// is linked to points, adds a profile segment for linked ones, and computes stations. In a
// polyline the horizontal and vertical chains run in step, so an index names the same stretch in
// both and removals must hit both. An alignment has no points to hold its segments in place, so
// edits there shift the followers instead. Temporary points are exchanged for stored ones when the
// record is made permanent.
std::unique_ptr<CSegment> ProfileFor(const CSegment& linked) {
  // A single point has no second end to draw a profile line to, so its copy serves as the profile
  // entry.
  if (linked.GetKind() == SegmentKind::Point) return linked.Clone();
  return std::make_unique<CVerticalLineSegment>(*linked.GetStartPoint(), *linked.GetEndPoint());
}

void RegisterWithLinework(CJobFileDoc& job, CDbId pointId) {
  if (pointId != CDbId()) job.RegisterLineworkPoint(pointId);
}

/// The point itself when it is stored already, or when no point can be stored for it in `job`.
CPointRecord* StoredPointFor(CJobFileDoc& job, CPointRecord* point) {
  if (!point || !point->IsTemporary()) return point;
  QString automaticName;
  CPointRecord* stored = job.FindOrCreatePointAt(automaticName, point->GetGridLocation(), {});
  // Falling back to the temporary point keeps the segment end linked when nothing could be stored.
  return stored ? stored : point;
}

}  // namespace

void CPolyRecord::AppendSegment(std::unique_ptr<CSegment> segment, std::unique_ptr<CSegment> vertical) {
  // A lone point is only a placeholder for the first vertex. Appending A and then B leaves one
  // line from A to B, not a point followed by a line.
  if (IsSinglePoint()) m_data->DeleteAllSegments();
  if (!vertical && segment->IsLinkedToPoints()) vertical = ProfileFor(*segment);

  // Only the new segments need stations, unless the polyline changes its kind.
  const PolyKind kind = segment->IsLinkedToPoints() ? PolyKind::Polyline : PolyKind::Alignment;
  // The exchange stores the new kind and yields the old one. With three segments of the same kind,
  // stations are computed from the fourth on; after a change of kind both counts are 0 and
  // everything is computed again.
  const bool keepsKind = std::exchange(m_data->m_kind, kind) == kind;
  const int stationedHorizontal = keepsKind ? m_data->Size(Chain::Horizontal) : 0;
  const int stationedVertical = keepsKind ? m_data->Size(Chain::Vertical) : 0;

  // Has to be read before the profile segment is moved away below.
  m_data->m_hasProfile = vertical != nullptr;
  m_data->Append(Chain::Horizontal, std::move(segment));
  if (vertical) m_data->Append(Chain::Vertical, std::move(vertical));
  m_data->RecomputeStations(stationedHorizontal, stationedVertical);
  MarkChanged();
}

bool CPolyRecord::AppendPoint(CPointRecord& point) {
  if (HasNoHorizontalSegments()) {
    // The first point is stored as a point segment, which the next append replaces with a line
    // starting there.
    AppendSegment(std::make_unique<CPointSegment>(point));
    return true;
  }
  CPointRecord* last = GetLastPoint();
  // Without a last point there is nothing to link the new line to, so the record is left
  // unchanged.
  if (!last) return false;
  AppendSegment(std::make_unique<CLineSegment>(*last, point));
  return true;
}

void CPolyRecord::AppendLocation(const CLocation& location) {
  if (HasNoHorizontalSegments()) {
    AppendSegment(std::make_unique<CPointSegment>(location));
  } else {
    AppendSegment(std::make_unique<CLineSegment>(GetEndLocation(), location));
  }
}

bool CPolyRecord::AppendPointAndRegister(CJobFileDoc& job, CPointRecord& point) {
  const bool appended = AppendPoint(point);
  RegisterWithLinework(job, point.GetMetaDataId());
  return appended;
}

void CPolyRecord::AppendSegmentAndRegister(CJobFileDoc& job, std::span<const CDbId> pointIds,
                                           std::unique_ptr<CSegment> segment, std::unique_ptr<CSegment> vertical) {
  AppendSegment(std::move(segment), std::move(vertical));
  for (const CDbId& pointId : pointIds) RegisterWithLinework(job, pointId);
}

bool CPolyRecord::AppendArcThroughPoint(CPointRecord& start, const CPointRecord& through, CPointRecord& end) {
  // The middle point only shapes the circle and does not become a vertex. If no circle is found,
  // nothing is appended. The turn comes from the circle, so the arc runs by way of the middle
  // point.
  const auto circle =
      CircleThroughThreePoints(start.GetGridLocation(), end.GetGridLocation(), through.GetGridLocation());
  if (circle) AppendSegment(std::make_unique<CArcSegment>(start, circle->centre, end, circle->turn));
  return circle.has_value();
}

bool CPolyRecord::AppendArcAroundCentre(CPointRecord& start, const CPointRecord& centre, CPointRecord& end, Turn turn) {
  const CLocation middle = centre.GetGridLocation();
  const double radius = middle.HorizontalDistanceTo(start.GetGridLocation());
  // Both ends must lie at the same distance from the centre. With the centre at (0, 0) and the
  // start at (10, 0), an end at (0, 10) fits, but one at (0, 12) is refused. A radius near zero is
  // refused as well.
  if (radius < kLengthTolerance || !IsNear(radius, middle.HorizontalDistanceTo(end.GetGridLocation()))) return false;
  AppendSegment(std::make_unique<CArcSegment>(start, middle, end, turn));
  return true;
}

bool CPolyRecord::AppendArcByRadius(CPointRecord& start, CPointRecord& end, double displayRadius, Turn turn,
                                    bool largeArc) {
  // The radius arrives in display units and is converted to metres before it is used with the
  // points. Two circles of one radius can pass through both points, so the turn and largeArc are
  // needed to choose. Points 10 apart need a radius of at least 5.
  const auto centre = ArcCentreFromPoints(start, end, DisplayDistanceToMeters(displayRadius), largeArc, turn);
  if (centre) AppendSegment(std::make_unique<CArcSegment>(start, *centre, end, turn));
  return centre.has_value();
}

void CPolyRecord::BuildFromPointList(std::span<CPointRecord* const> points) {
  RemoveAllSegments();
  // The first point gives a point segment and the second turns it into a line, so n points end as
  // n - 1 lines. An empty list leaves the record without segments, and entries must not be null.
  for (CPointRecord* point : points) AppendPoint(*point);
}

bool CPolyRecord::InsertPoint(int index, CPointRecord& point) {
  // The index is the place the new point takes among the vertices. With A, B and C, index 0 puts
  // it before A, index 1 between A and B, and index 2 between B and C; adding after C is left to
  // AppendPoint.
  if (index < 0 || index > m_data->Size(Chain::Horizontal)) return false;
  if (HasNoHorizontalSegments()) return AppendPoint(point);

  const CSegment& neighbour = *GetHorizontalSegment(std::max(index - 1, 0));
  if (!neighbour.IsLinkedToPoints()) return false;
  // Both points are fetched before any removal, because the neighbour is gone once its segment is
  // deleted.
  CPointRecord& start = *neighbour.GetStartPoint();
  CPointRecord& end = *neighbour.GetEndPoint();
  if (IsSinglePoint()) {
    m_data->DeleteAllSegments();
    m_data->InsertStraight(0, point, start);
  } else if (index == 0) {
    m_data->InsertStraight(0, point, start);
  } else {
    // The segment is taken out of both chains and replaced by two straight ones through the new
    // point, so an arc split this way loses its curve.
    m_data->Remove(Chain::Horizontal, index - 1);
    m_data->Remove(Chain::Vertical, index - 1);
    m_data->InsertStraight(index - 1, start, point);
    m_data->InsertStraight(index, point, end);
  }
  m_data->m_kind = PolyKind::Polyline;
  m_data->m_hasProfile = true;
  FinishEdit();
  return true;
}

bool CPolyRecord::RemovePoint(int index) {
  // The index counts vertices, and n segments have n + 1 of them, so the size itself is a valid
  // index.
  if (index < 0 || index > m_data->Size(Chain::Horizontal) || !GetFirstPoint() || !GetLastPoint()) return false;
  if (IsSinglePoint()) {
    m_data->DeleteAllSegments();
  } else if (GetHorizontalSegmentCount() == 1) {
    // With one segment left, the vertex that is not removed stays behind as a single point.
    m_data->SetSinglePoint(index == 0 ? *GetLastPoint() : *GetFirstPoint());
    m_data->m_hasProfile = true;
  } else {
    m_data->RemoveVertex(index);
  }
  FinishEdit();
  return true;
}

bool CPolyRecord::RemoveSegment(int index) {
  if (!IsValidSegmentIndex(index)) return false;
  if (IsAlignmentRecord()) {
    // Alignment followers close the gap before the removal, while the segment's ends can still be
    // read. A polyline's segments are held by their points, so there only the matching profile
    // segment has to go.
    ShiftSegmentsAfter(index, true);
  } else {
    m_data->Remove(Chain::Vertical, index);
  }
  m_data->Remove(Chain::Horizontal, index);
  FinishEdit();
  return true;
}

bool CPolyRecord::TruncateSegments(int count) {
  if (IsAlignmentRecord() || IsSinglePoint() || count < 1 || count > GetHorizontalSegmentCount()) return false;
  const bool wasValid = m_data->m_isGeometryValid;
  // Runs from the back so that the remaining indexes stay valid. With five segments and a count of
  // 3, indexes 4 and 3 are removed.
  for (int index = m_data->Size(Chain::Horizontal) - 1; index >= count; --index) {
    m_data->Remove(Chain::Vertical, index);
    m_data->Remove(Chain::Horizontal, index);
  }
  // What stays keeps its stations, and can only have been made invalid by a segment that went.
  if (!wasValid) m_data->RecomputeStations();
  MarkChanged();
  return true;
}

bool CPolyRecord::ReplaceLinkedSegment(Chain chain, int index, std::unique_ptr<CSegment> segment) {
  const CSegment* old = m_data->At(chain, index);
  // The replacement must link the very same point records, compared by address, so that the
  // neighbours and the other chain still meet it. Only the shape in between may differ.
  if (!old || old->GetStartPoint() != segment->GetStartPoint() || old->GetEndPoint() != segment->GetEndPoint()) {
    return false;
  }
  m_data->Replace(chain, index, std::move(segment));
  FinishEdit();
  return true;
}

bool CPolyRecord::ReplaceSegment(int index, std::unique_ptr<CSegment> segment) {
  if (!IsAlignmentRecord()) return ReplaceLinkedSegment(Chain::Horizontal, index, std::move(segment));
  if (!IsValidSegmentIndex(index)) return false;
  m_data->Replace(Chain::Horizontal, index, std::move(segment));
  // A new segment may end somewhere else than the old one, so the followers are moved up to its
  // end.
  ReattachSegmentsAfter(index);
  FinishEdit();
  return true;
}

bool CPolyRecord::ReplaceVerticalSegment(int index, std::unique_ptr<CSegment> segment) {
  return !IsAlignmentRecord() && ReplaceLinkedSegment(Chain::Vertical, index, std::move(segment));
}

void CPolyRecord::RemoveAllSegments() {
  m_data->Clear();
  MarkChanged();
}

void CPolyRecord::ClearSegments() {
  m_data->DeleteAllSegments();
  FinishEdit();
}

void CPolyRecord::ConvertSpiralsToLines() {
  for (int index = 0; const CSegment* segment = GetHorizontalSegment(index); ++index) {
    if (segment->GetKind() == SegmentKind::Spiral) m_data->Straighten(Chain::Horizontal, index);
  }
  // Done once after the loop, since a straight line is shorter than the spiral it replaces and the
  // stations behind it change.
  m_data->RecomputeStations();
  MarkChanged();
}

void CPolyRecord::SetTemporaryFlag(bool isTemporary) {
  m_data->m_isTemporary = isTemporary;
}

void CPolyRecord::MakeTemporary() {
  SetTemporaryFlag(true);
}

void CPolyRecord::MakePermanent(CJobFileDoc& job) {
  SetOwnerDocument(&job);
  // Runs while the record still counts as temporary; the flag is cleared last, once the points
  // have been dealt with.
  if (IsPolylineRecord()) StoreTemporaryPoints(job);
  SetTemporaryFlag(false);
}

void CPolyRecord::StoreTemporaryPoints(CJobFileDoc& job) {
  // Each chain holds its own links to the points, so both are updated; otherwise plan and profile
  // would refer to different records for one vertex. Ends without a point stay without one.
  for (const Chain chain : {Chain::Horizontal, Chain::Vertical}) {
    for (int index = 0; CSegment* segment = m_data->At(chain, index); ++index) {
      segment->SetStartPoint(StoredPointFor(job, segment->GetStartPoint()));
      segment->SetEndPoint(StoredPointFor(job, segment->GetEndPoint()));
    }
  }
  m_data->RecomputeStations();
  MarkChanged();
}

}  // namespace corvane
