// The point of beginning, chain edits and copies.

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"

namespace corvane {
namespace {

// Edits an alignment's horizontal and vertical segment chains, holds the start point or location,
// and copies one record's segments into another. A new segment's own orientation picks its chain;
// it is moved to the end of its predecessor, stored, and then the segments behind it are brought
// back into contact. Vertical followers are shifted as a rigid group, while most horizontal edits
// re-join each follower to the one before it. Because shifts are measured from a segment's own
// ends, they must run while that segment is still in the chain. Copies are cloned in full before
// the target's old segments are deleted.
Chain ChainOf(const CSegment& segment) {
  return segment.IsVertical() ? Chain::Vertical : Chain::Horizontal;
}

/// Only vertical segments change their height.
void Shift(CSegment& segment, const Inverse3D& move) {
  segment.Translate(move.direction, move.distance);
  segment.RaiseBy(move.dElevation);
}

/// Null for a segment that is not scaled.
std::unique_ptr<CSegment> Scaled(const CSegment& segment, double factor) {
  // Start and direction are kept, so a segment grows or shrinks away from its own start. An arc
  // keeps its delta and only its radius is scaled: radius 100 with factor 2 becomes 200, which
  // also doubles the arc length.
  const CLocation start = segment.GetStartLocation();
  const double direction = segment.GetStartDirection();
  if (const auto* arc = dynamic_cast<const CArcSegment*>(&segment)) {
    return std::make_unique<CArcSegment>(start, direction, arc->GetRadius() * factor, arc->GetDelta(), arc->GetTurn(),
                                         arc->IsTangent());
  }
  if (segment.GetKind() != SegmentKind::Line) return nullptr;
  return std::make_unique<CLineSegment>(start, direction, segment.GetLength() * factor, segment.IsTangent());
}

std::vector<std::unique_ptr<CSegment>> CloneAll(std::span<const std::unique_ptr<CSegment>> segments, bool unlink) {
  std::vector<std::unique_ptr<CSegment>> copies;
  for (const auto& segment : segments) {
    const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(segment.get());
    // Spirals without a positive curve radius are left out, so the result can hold fewer segments
    // than the source.
    if (spiral && spiral->GetCurveRadius() <= 0) continue;
    copies.push_back(segment->Clone());
    if (unlink) copies.back()->Unlink();
  }
  return copies;
}

}  // namespace

CLocation CPolyRecord::GetStartPointLocation() const {
  return m_data->GetStartPointLocation();
}

CPointRecord* CPolyRecord::GetStartPoint() const {
  return m_data->m_startPoint;
}

QString CPolyRecord::GetStartPointName() const {
  return IsStartPointLinked() ? GetStartPoint()->GetName() : QString();
}

void CPolyRecord::SetStartPoint(CPointRecord& point) {
  m_data->SetStartPointOrLocation(&point, {});
  MarkChanged();
}

void CPolyRecord::SetStartLocation(const CLocation& location) {
  m_data->SetStartPointOrLocation(nullptr, location);
  MarkChanged();
}

void CPolyRecord::SetStartLocationHorizontal(const CLocation& location) {
  m_data->SetHorizontalStart(nullptr, location);
  MarkChanged();
}

void CPolyRecord::SetStartLocationIfFree(const CLocation& location) {
  // Writes the field directly and does not mark the record as changed. A linked start point takes
  // precedence, so the location is then ignored.
  if (!IsStartPointLinked()) m_data->m_startLocation = location;
}

/// Moves the segment to where the one at the index of its chain would start.
void CPolyRecord::MoveIntoChain(CSegment& segment, int index) const {
  // For index 0 there is no previous segment, so the target is the record's start. For an index
  // equal to the chain's size, the target is the end of the last segment.
  const CSegment* previous = m_data->At(ChainOf(segment), index - 1);
  Shift(segment,
        segment.GetStartLocation().InverseTo3D(previous ? previous->GetEndLocation() : GetStartPointLocation()));
}

void CPolyRecord::ShiftSegments(Chain chain, int firstIndex, const CLocation& from, const CLocation& to) {
  // The move is worked out once and applied to every segment from firstIndex to the end of the
  // chain, so their lengths, directions and relative positions stay as they were.
  const Inverse3D move = from.InverseTo3D(to);
  for (int index = firstIndex; CSegment* segment = m_data->At(chain, index); ++index) Shift(*segment, move);
}

void CPolyRecord::AppendAlignmentSegment(std::unique_ptr<CSegment> segment) {
  const Chain chain = ChainOf(*segment);
  // Both sizes are read before the append: they tell RecomputeStations how many segments already
  // have stations, so only the new one is worked out.
  const int horizontalCount = m_data->Size(Chain::Horizontal);
  const int verticalCount = m_data->Size(Chain::Vertical);
  MoveIntoChain(*segment, m_data->Size(chain));
  m_data->Append(chain, std::move(segment));
  m_data->m_kind = PolyKind::Alignment;
  m_data->RecomputeStations(horizontalCount, verticalCount);
  MarkChanged();
}

bool CPolyRecord::InsertAlignmentSegment(int index, std::unique_ptr<CSegment> segment) {
  const Chain chain = ChainOf(*segment);
  // An index equal to the size is allowed and puts the segment at the end.
  if (index < 0 || index > m_data->Size(chain)) return false;
  MoveIntoChain(*segment, index);
  m_data->Insert(chain, index, std::move(segment));
  m_data->m_kind = PolyKind::Alignment;
  // Runs after the insert, because the new segment's own extent decides how far vertical followers
  // move.
  RechainSegments(chain, index);
  FinishEdit();
  return true;
}

bool CPolyRecord::ReplaceAlignmentSegment(int index, std::unique_ptr<CSegment> segment) {
  const Chain chain = ChainOf(*segment);
  // In the vertical chain the followers are first pulled back by the old segment, then pushed on
  // by the new one. Replacing a 40 long segment with a 60 long one moves them back 40 and forward
  // 60, a net 20.
  if (!m_data->At(chain, index)) return false;
  // The plan is not re-joined in between, which would cost the second segment its tangent flag.
  if (chain == Chain::Vertical) RechainSegments(chain, index, true);
  m_data->Remove(chain, index);
  // After the removal the index is at most the chain's size, so the range check in the insert
  // passes.
  return InsertAlignmentSegment(index, std::move(segment));
}

bool CPolyRecord::RemoveAlignmentSegment(int index, Chain chain) {
  if (!m_data->At(chain, index)) return false;
  // Vertical followers are shifted before the removal, since the distance is read from the segment
  // that goes. Horizontal ones are re-joined after it, when the index names the first follower.
  if (chain == Chain::Vertical) RechainSegments(chain, index, true);
  m_data->Remove(chain, index);
  if (chain == Chain::Horizontal) RechainSegments(chain, index);
  FinishEdit();
  return true;
}

bool CPolyRecord::InsertSegmentAt(int index, std::unique_ptr<CSegment> segment) {
  if (!IsAlignmentRecord() || !IsValidSegmentIndex(index)) return false;
  // The vertex is looked up before the insert, while the index still refers to the segment that
  // will follow.
  segment->SetStartLocation(GetVertexLocation(index));
  m_data->Insert(Chain::Horizontal, index, std::move(segment));
  // Followers are only translated from the new segment's start to its end. They keep their
  // directions, unlike in InsertAlignmentSegment, where each continues from its predecessor.
  ShiftSegmentsAfter(index, false);
  m_data->m_hasProfile = false;
  FinishEdit();
  return true;
}

void CPolyRecord::RechainSegments(Chain chain, int index, bool backwards) {
  // In the vertical chain the segment at the index stays put and only those behind it move. The
  // backwards flag has an effect in this chain only.
  if (chain == Chain::Vertical) {
    ShiftSegmentsAfter(index, backwards, chain);
    return;
  }
  // Runs front to back, since each segment continues from a predecessor that must already be in
  // its final place. The segment at the index is re-joined too.
  for (; CSegment* segment = GetHorizontalSegment(index); ++index) {
    if (index == 0) {
      segment->MoveStartTo(GetStartPointLocation());
    } else {
      segment->ContinueFrom(*GetHorizontalSegment(index - 1));
    }
  }
}

void CPolyRecord::ShiftSegmentsAfter(int index, bool backwards, Chain chain) {
  const CSegment* segment = m_data->At(chain, index);
  if (!segment) return;
  const CLocation start = segment->GetStartLocation();
  const CLocation end = segment->GetEndLocation();
  // Forwards makes room for the segment and backwards closes the gap it will leave. For one
  // running from x = 0 to x = 30, followers move by +30 or by -30.
  ShiftSegments(chain, index + 1, backwards ? end : start, backwards ? start : end);
}

void CPolyRecord::ReattachSegmentsAfter(int index) {
  const CSegment* segment = GetHorizontalSegment(index);
  const CSegment* next = GetHorizontalSegment(index + 1);
  // Closes the gap or overlap left when a replacement ends elsewhere than the old segment did. The
  // followers are translated as a group and not turned.
  if (segment && next) ShiftSegments(Chain::Horizontal, index + 1, next->GetStartLocation(), segment->GetEndLocation());
}

bool CPolyRecord::Scale(double factor) {
  if (IsPolylineRecord()) return false;
  for (int index = 0; const CSegment* segment = GetHorizontalSegment(index); ++index) {
    auto scaled = Scaled(*segment, factor);
    if (scaled && !ReplaceSegment(index, std::move(scaled))) return false;
  }
  return true;
}

bool CPolyRecord::FillUnsetElevations() {
  if (IsPolylineRecord()) return false;
  const double elevation = GetStartPointLocation().z;
  // Elevations that are already set are kept; only unset ends take the height of the record's
  // start.
  const auto filled = [elevation](const CLocation& end) {
    return end.HasElevation() ? end : end.WithElevation(elevation);
  };
  for (const auto& segment : m_data->m_horizontal) {
    segment->SetStartLocation(filled(segment->GetStartLocation()));
    segment->SetEndLocation(filled(segment->GetEndLocation()));
  }
  MarkChanged();
  return true;
}

void CPolyRecord::CopySegmentsFrom(const CPolyRecord& source, bool copyIdentity) {
  CopyFrom(source, copyIdentity, false);
}

void CPolyRecord::CopyAsAlignment(const CPolyRecord& source, bool copyIdentity) {
  CopyFrom(source, copyIdentity, true);
}

void CPolyRecord::TakeSegmentsOf(const CPolyRecord& source) {
  // CopyFrom overwrites the temporary flag with the source's, so this record's own flag is saved
  // and put back.
  const bool temporary = IsTemporaryRecord();
  CopyFrom(source, /*copyIdentity=*/false, false);
  SetTemporaryFlag(temporary);
}

void CPolyRecord::CopyFrom(const CPolyRecord& source, bool copyIdentity, bool asAlignment) {
  if (&source == this) return;
  // The source may share this record's data, so it is read before anything is thrown away.
  const CPolyRecordData& from = *source.m_data;
  // An alignment's segments are placed by geometry and not by points, so the copies drop their
  // point links whenever either side is an alignment.
  const bool unlink = asAlignment || source.IsAlignmentRecord();
  auto horizontal = CloneAll(source.HorizontalSegments(), unlink);
  auto vertical = CloneAll(source.VerticalSegments(), unlink);
  const bool beginsAtVertex = asAlignment && source.IsPolylineRecord() && !horizontal.empty();
  // Must come before the deletion: with shared data, the source would have no segments left to
  // give its start location. A polyline turned into an alignment begins at its first vertex.
  m_data->m_startLocation = beginsAtVertex ? source.GetStartLocation() : from.m_startLocation;

  m_data->DeleteAllSegments();
  for (auto& segment : horizontal) m_data->Append(Chain::Horizontal, std::move(segment));
  for (auto& segment : vertical) m_data->Append(Chain::Vertical, std::move(segment));
  m_data->m_kind = asAlignment ? PolyKind::Alignment : from.m_kind;
  m_data->m_startStation = from.m_startStation;
  m_data->m_startPoint = from.m_startPoint;
  m_data->NotePointUse(from.m_startPoint);
  m_data->m_highlightedSegment = from.m_highlightedSegment;
  m_data->m_hasProfile = from.m_hasProfile;
  m_data->m_deferRecompute = from.m_deferRecompute;
  m_data->m_isTemporary = from.m_isTemporary;
  // An owner that is already set is kept; the source's is used only to fill a missing one.
  if (!m_data->m_header.owner) m_data->m_header.owner = from.m_header.owner;
  m_data->m_isGeometryValid = from.m_isGeometryValid;
  if (asAlignment) m_data->ForgetKindWhenEmpty();

  // Name, layer and feature attributes make up the identity. Colour and line weight are copied
  // either way.
  if (copyIdentity) {
    m_data->m_name = from.m_name;
    m_data->m_layerId = from.m_layerId;
    m_featureAttributes = source.m_featureAttributes;
  }
  m_colour = source.m_colour;
  m_lineWeight = source.m_lineWeight;
  MarkChanged();
}

}  // namespace corvane
