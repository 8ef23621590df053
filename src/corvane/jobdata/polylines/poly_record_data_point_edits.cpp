// Keeps polylines in step with the points that they use.

#include <algorithm>

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"

namespace corvane {

// Reacts when a point is deleted, replaced or moved, by visiting the polylines that UsersOf
// returns for it and editing those that start at the point or have a segment using it. The three
// handlers test both conditions before they edit, since the edits change the answers. Segments are
// found through ForEachSegmentAt, which walks a chain from its last index down to 0, so an edit at
// one index leaves the lower ones, still to be visited, in place. Stations are recomputed after
// the segments change and before NotifyChanged runs.
void CPolyRecordData::ForEachSegmentAt(const CPointRecord& point, auto action) {
  for (const Chain chain : {Chain::Horizontal, Chain::Vertical}) {
    for (int index = Size(chain) - 1; index >= 0; --index) {
      if (List(chain)[index]->UsesPoint(point)) action(chain, index);
    }
  }
}

bool CPolyRecordData::HasSegmentAt(const CPointRecord& point) const {
  const auto usesPoint = [&point](const auto& segment) { return segment->UsesPoint(point); };
  return std::ranges::any_of(m_horizontal, usesPoint) || std::ranges::any_of(m_vertical, usesPoint);
}

void CPolyRecordData::DropVerticesAt(const CPointRecord& point) {
  // Vertex n is the end of segment n - 1, so counting down keeps the numbers still to be tested
  // valid. In a line A, B, C, A, deleting A removes vertex 3 here, and the loop below then removes
  // the segment that starts at A.
  for (int vertex = Size(Chain::Horizontal); vertex > 0 && Size(Chain::Horizontal) > 1; --vertex) {
    if (At(Chain::Horizontal, vertex - 1)->GetEndPoint() == &point) RemoveVertex(vertex);
  }
  // What still uses the point starts there, or is the last segment left.
  for (int index = Size(Chain::Horizontal) - 1; index >= 0; --index) {
    if (!At(Chain::Horizontal, index)->UsesPoint(point)) continue;
    // The chains of a polyline match index for index, so both lose the same entry.
    Remove(Chain::Horizontal, index);
    Remove(Chain::Vertical, index);
  }
}

/// A curve no longer fits its ends once one of them has moved.
void CPolyRecordData::StraightenCurvesAt(const CPointRecord& point, const CLocation& before, const CLocation& after) {
  const bool planChanged = !before.HorizontalEquals(after);
  const bool profileChanged = !before.Equals(after);
  ForEachSegmentAt(point, [&](Chain chain, int index) {
    const CSegment& segment = *At(chain, index);
    if ((planChanged && segment.IsHorizontalCurve()) || (profileChanged && segment.IsVerticalCurve())) {
      Straighten(chain, index);
    }
  });
}

void CPolyRecordData::OnPointDeleted(const CPointRecord& point, bool report) {
  for (const auto& data : UsersOf(point)) {
    const bool beginsThere = data->m_startPoint == &point;
    if (!beginsThere && !data->HasSegmentAt(point)) continue;

    if (beginsThere) {
      // The location is saved before the link is cleared, so the line still begins where the point
      // was. A point without a horizontal position leaves the stored location as it is.
      if (point.HasHorizontal()) data->m_startLocation = point.GetGridLocation();
      data->m_startPoint = nullptr;
    }
    if (data->m_kind == PolyKind::Polyline) data->DropVerticesAt(point);
    // An alignment can hold linked segments too, when it was begun as a polyline.
    data->ForEachSegmentAt(point, [&](Chain chain, int index) { data->At(chain, index)->Unlink(); });
    data->RecomputeStations();
    if (report) data->NotifyChanged();
  }
}

void CPolyRecordData::OnPointReplaced(const CPointRecord& oldPoint, CPointRecord& newPoint, bool report) {
  for (const auto& data : UsersOf(oldPoint)) {
    const bool beginsThere = data->m_startPoint == &oldPoint;
    const bool isVertex = data->HasSegmentAt(oldPoint);
    if (isVertex) {
      // Straightening comes first because it finds its segments by the old point, which they stop
      // using once the links below are changed.
      data->StraightenCurvesAt(oldPoint, oldPoint.GetGridLocation(), newPoint.GetGridLocation());
      data->ForEachSegmentAt(oldPoint, [&](Chain chain, int index) {
        CSegment& segment = *data->At(chain, index);
        if (segment.GetStartPoint() == &oldPoint) segment.SetStartPoint(&newPoint);
        if (segment.GetEndPoint() == &oldPoint) segment.SetEndPoint(&newPoint);
      });
      data->RecomputeStations();
    }
    if (beginsThere) data->SetStartPointOrLocation(&newPoint, {});
    if (report && (beginsThere || isVertex)) data->NotifyChanged();
  }
}

void CPolyRecordData::OnPointMoved(const CPointRecord& point, const CLocation& previous, bool recomputeStations) {
  for (const auto& data : UsersOf(point)) {
    const bool beginsThere = data->m_startPoint == &point;
    const bool isVertex = data->HasSegmentAt(point);
    if (isVertex) {
      // The point already holds its new position here, so the old one has to come from the caller.
      data->StraightenCurvesAt(point, previous, point.GetGridLocation());
      if (recomputeStations) data->RecomputeStations();
    }
    if (beginsThere && data->m_kind != PolyKind::Polyline) data->SetStartPointOrLocation(data->m_startPoint, {});
    if (beginsThere || isVertex) data->NotifyChanged();
  }
}

}  // namespace corvane
