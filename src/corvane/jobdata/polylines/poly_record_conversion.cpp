// Turning an alignment into job points, and changing the kinds of a linked polyline's segments.

#include <algorithm>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"

namespace corvane {
namespace {

/// A curve that no longer fits its points is described as a line.
PolySegmentDescription Describe(const CSegment& segment) {
  // Horizontal curves start out as Line and get their own kind back below only if their geometry
  // can still be worked out. Until then the curve fields keep their defaults.
  PolySegmentDescription description{.kind = segment.IsHorizontalCurve() ? SegmentKind::Line : segment.GetKind(),
                                     .tangent = segment.IsTangent(),
                                     .startPoint = segment.GetStartPoint(),
                                     .endPoint = segment.GetEndPoint(),
                                     .startLocation = segment.GetStartLocation(),
                                     .endLocation = segment.GetEndLocation()};
  const auto* arc = dynamic_cast<const CArcSegment*>(&segment);
  // Ends 10 apart cannot lie on a circle of radius 4, since half the chord is already 5. Without a
  // centre the description stays a line.
  if (arc && ArcCentreFromChord(description.startLocation, description.endLocation, arc->GetRadius(), arc->IsLargeArc(),
                                arc->GetTurn())) {
    description.kind = SegmentKind::Arc;
    description.turn = arc->GetTurn();
    description.smallArc = !arc->IsLargeArc();
    description.radius = arc->GetRadius();
  }
  const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(&segment);
  if (spiral && spiral->ComputePI()) {
    description.kind = SegmentKind::Spiral;
    description.turn = spiral->GetTurn();
    // Curvature is one over the radius, so a curvature growing from 1/200 to 1/100 means a radius
    // falling from 200 to 100.
    description.radiusDecreasing = spiral->IsCurvatureIncreasing();
    description.length = spiral->GetLength();
    description.radius = spiral->GetCurveRadius();
  }
  return description;
}

// The two values after the kind are grades for a parabola and inclinations for a circular curve;
// other kinds leave them at their defaults.
PolyProfileDescription DescribeProfile(const CSegment& segment) {
  if (const auto* parabola = dynamic_cast<const CVerticalArcSegment*>(&segment)) {
    return {segment.GetKind(), parabola->GetStartGrade(), parabola->GetEndGrade()};
  }
  if (const auto* circle = dynamic_cast<const CVerticalCircCurveSegment*>(&segment)) {
    return {segment.GetKind(), circle->GetStartInclination(), circle->GetEndInclination()};
  }
  return {segment.GetKind()};
}

/// Null when the segment is to stay as it is.
std::unique_ptr<CSegment> Redefined(const CSegment& segment, const PolySegmentDescription& description) {
  // Only the kinds are compared, so an arc described with another radius or turn stays unchanged.
  // The link test also guards the two dereferences below.
  if (description.kind == segment.GetKind() || !segment.IsLinkedToPoints()) return nullptr;
  CPointRecord& start = *segment.GetStartPoint();
  CPointRecord& end = *segment.GetEndPoint();
  if (description.kind == SegmentKind::Line) return std::make_unique<CLineSegment>(start, end);
  // Lines and arcs are the only kinds that can be built here; a spiral description leaves the
  // segment alone.
  if (description.kind != SegmentKind::Arc) return nullptr;
  const auto centre = ArcCentreFromPoints(start, end, description.radius, !description.smallArc, description.turn);
  return centre ? std::make_unique<CArcSegment>(start, *centre, end, description.turn) : nullptr;
}

}  // namespace

/// Splits the longer of the horizontal and the vertical segment at the index where the shorter ends.
bool CPolyRecord::SplitToEqualLengths(int index) {
  // Removing a segment moves the next one to the same index, so the loop looks there again until
  // it finds one long enough to divide by, or none.
  while (GetVerticalSegment(index) && GetVerticalSegment(index)->GetLength() < kLengthTolerance) {
    m_data->Remove(Chain::Vertical, index);
  }
  if (!GetVerticalSegment(index)) return true;
  const double planLength = GetHorizontalSegment(index)->GetLength();
  const double profileLength = GetVerticalSegment(index)->GetLength();
  if (IsNear(planLength, profileLength)) return true;

  const Chain longer = planLength > profileLength ? Chain::Horizontal : Chain::Vertical;
  // The names refer to the two variables above, because std::minmax returns references;
  // temporaries passed here would dangle.
  const auto [shortLength, longLength] = std::minmax(planLength, profileLength);
  // With a plan length of 100 and a profile length of 60, the horizontal segment is split at 0.6.
  // The remaining 40 goes in at index + 1, where the caller's next round matches it with the next
  // vertical segment.
  auto rest = m_data->At(longer, index)->SplitAtFraction(shortLength / longLength);
  if (!rest) return false;
  m_data->Insert(longer, index + 1, std::move(rest));
  return true;
}

bool CPolyRecord::LinkSegmentToPoints(CJobFileDoc& job, int index, QString& pointName, const QString& description,
                                      const KdlFeatureCodeInfoList& attributes) {
  CSegment& horizontal = *GetHorizontalSegment(index);
  CSegment* vertical = GetVerticalSegment(index);
  // The heights must be in the horizontal segment before it is linked, as the linking below is
  // asked of that segment alone. Without a profile here it keeps its own elevations.
  if (vertical) {
    horizontal.SetStartLocation(horizontal.GetStartLocation().WithElevation(vertical->GetStartLocation().z));
    horizontal.SetEndLocation(horizontal.GetEndLocation().WithElevation(vertical->GetEndLocation().z));
  }
  // The attributes go with the first segment only; later ones pass an empty list.
  return horizontal.LinkToPoints(job, pointName, description, index == 0 ? attributes : KdlFeatureCodeInfoList());
}

// Works in three passes: cut both chains to matching lengths, link the horizontal segments to
// points, then give the vertical ones the same points. The kind changes only after all three
// succeed.
bool CPolyRecord::ConvertToPoints(CJobFileDoc& job, QString& pointName, const QString& description,
                                  const KdlFeatureCodeInfoList& attributes) {
  if (IsPolylineRecord()) return true;
  if (HasNoHorizontalSegments() && HasVerticalSegments()) return false;

  // All the splitting comes first, so that a profile break inside a spiral fails before any point is stored.
  for (int index = 0; IsValidSegmentIndex(index); ++index) {
    // A split lengthens a chain, so the loop tests the index afresh each round instead of counting
    // beforehand.
    if (!SplitToEqualLengths(index)) return false;
  }
  for (int index = 0; IsValidSegmentIndex(index); ++index) {
    if (!LinkSegmentToPoints(job, index, pointName, description, attributes)) return false;
  }
  for (int index = 0; const CSegment* horizontal = GetHorizontalSegment(index); ++index) {
    if (CSegment* vertical = GetVerticalSegment(index)) {
      vertical->SetStartPoint(horizontal->GetStartPoint());
      vertical->SetEndPoint(horizontal->GetEndPoint());
    } else {
      // The profile ended before the plan, so appending lands exactly at this index and keeps the
      // chains in step.
      m_data->Append(Chain::Vertical,
                     std::make_unique<CVerticalLineSegment>(*horizontal->GetStartPoint(), *horizontal->GetEndPoint()));
    }
  }
  // This can only shorten: the loop above left a vertical segment for each horizontal one. With
  // three horizontal and four vertical segments, the fourth vertical one is dropped.
  m_data->m_vertical.resize(m_data->m_horizontal.size());
  // RecomputeStations goes by the kind, and copies the horizontal stations to the profile only for
  // a Polyline, so this is set before the edit is finished.
  m_data->m_kind = PolyKind::Polyline;
  m_data->m_hasProfile = true;
  FinishEdit();
  return true;
}

std::vector<PolySegmentDescription> CPolyRecord::GetSegmentDescriptions() const {
  std::vector<PolySegmentDescription> descriptions;
  if (!IsPolylineRecord()) return descriptions;
  for (const auto& segment : HorizontalSegments()) descriptions.push_back(Describe(*segment));
  return descriptions;
}

void CPolyRecord::ApplySegmentDescriptions(std::span<const PolySegmentDescription> descriptions) {
  if (!IsPolylineRecord()) return;
  // Descriptions match segments by position; surplus descriptions are ignored and segments without
  // one stay as they are.
  const int count = std::min(GetHorizontalSegmentCount(), static_cast<int>(descriptions.size()));
  for (int index = 0; index < count; ++index) {
    // A description made from an arc that no longer fits says Line, so applying it unedited turns
    // that arc into a line.
    if (auto segment = Redefined(*GetHorizontalSegment(index), descriptions[index]))
      ReplaceSegment(index, std::move(segment));
  }
}

std::vector<PolyProfileDescription> CPolyRecord::GetProfileDescriptions() const {
  std::vector<PolyProfileDescription> descriptions;
  if (!IsPolylineRecord()) return descriptions;
  for (const auto& segment : VerticalSegments()) descriptions.push_back(DescribeProfile(*segment));
  return descriptions;
}

void CPolyRecord::ApplyProfileDescriptions(std::span<const PolyProfileDescription> descriptions) {
  if (!IsPolylineRecord()) return;
  const int count = std::min(GetVerticalSegmentCount(), static_cast<int>(descriptions.size()));
  for (int index = 0; index < count; ++index) {
    // The only change accepted is from a curve to a grade line. The described grades are not read,
    // since the line follows from its ends.
    if (descriptions[index].kind != SegmentKind::VerticalLine || !GetVerticalSegment(index)->IsVerticalCurve())
      continue;
    // The straight takes over the ends and stations of the curve, so the segments after it need no
    // new stations.
    m_data->Straighten(Chain::Vertical, index);
    MarkChanged();
  }
}

}  // namespace corvane
