// Parallel copies of a polyline.

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment_geometry.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// Builds a parallel copy of a polyline by offsetting its horizontal segments in order and moving
// neighbouring ends to a common joint. CreateOffsetCopy chooses between a plain copy and
// BuildOffset, then converts the result to stored points if asked. BuildOffset runs an
// OffsetBuilder and hands its segments to the target, including those finished before a failure.
// Error text is collected in the caller's string, with the segment's description put in front of
// the detail from the geometry code.
constexpr TextId kOffsetDescription{2259};
constexpr TextId kCannotOffsetNumberedPoint{5727};
constexpr TextId kCannotOffsetNamedPoint{5728};
constexpr TextId kCannotOffsetNumberedSegment{5729};
constexpr TextId kCannotJoinNumberedSegments{5730};
constexpr TextId kCannotJoinNamedSegments{5731};
constexpr TextId kCannotCloseOffset{5732};

QString NameOf(const CPointRecord* point) {
  return point ? point->GetName() : QString();
}

/// Offsets a polyline's segments one by one and makes their ends meet. Errors name a segment by its points in a linked
/// polyline, and by its number in an alignment.
class OffsetBuilder {
 public:
  OffsetBuilder(const CPolyRecord& source, double offset, QString& errorText)
      : m_source(source), m_offset(offset), m_errorText(errorText) {}

  bool Build() {
    const int count = m_source.GetHorizontalSegmentCount();
    for (int index = 0; index < count; ++index) {
      auto segment = OffsetSegment(index);
      if (!segment) return false;
      // The previous segment is adjusted in place, so it must already be in the list, while the
      // new one is added only after the join succeeds.
      if (index > 0 && !Join(*m_segments.back(), *segment, Source(index - 1).GetEndLocation())) {
        return Fail(JoinError(index));
      }
      m_segments.push_back(std::move(segment));
    }
    // A closed line of two or more segments needs one more join, which moves the end of the last
    // segment and the start of the first.
    if (count < 2 || !m_source.IsClosed()) return true;
    return Join(*m_segments.back(), *m_segments.front(), m_source.GetEndLocation()) ||
           Fail(Format(LoadResourceString(kCannotCloseOffset), Source(count - 1).GetTypeName(), count));
  }

  /// As many as were built.
  std::vector<std::unique_ptr<CSegment>> TakeSegments() { return std::move(m_segments); }

 private:
  [[nodiscard]] const CSegment& Source(int index) const { return *m_source.GetHorizontalSegment(index); }

  bool Fail(const QString& message) {
    // Prepending keeps the reason already written by the geometry call, after the text that names
    // the segment.
    m_errorText.prepend(message);
    return false;
  }

  std::unique_ptr<CSegment> OffsetSegment(int index) {
    const CSegment& segment = Source(index);
    if (segment.GetKind() == SegmentKind::Point) {
      m_errorText = segment.IsLinkedToPoints()
                        ? Format(LoadResourceString(kCannotOffsetNamedPoint), segment.GetTypeName(),
                                 NameOf(segment.GetStartPoint()))
                        : Format(LoadResourceString(kCannotOffsetNumberedPoint), segment.GetTypeName(), index + 1);
      return nullptr;
    }
    const CLineSegment chord(segment.GetStartLocation(), segment.GetEndLocation());
    // A spiral is replaced by its chord and so offset as a straight line. The conditional yields a
    // reference to either object as a CSegment, so nothing is sliced.
    auto copy = (segment.GetKind() == SegmentKind::Spiral ? chord : segment).CreateOffset(m_offset, m_errorText);
    if (!copy) Fail(OffsetError(index));
    return copy;
  }

  /// `corner` is where the two source segments meet.
  bool Join(CSegment& before, CSegment& after, const CLocation& corner) {
    const auto* arcBefore = dynamic_cast<const CArcSegment*>(&before);
    const auto* arcAfter = dynamic_cast<const CArcSegment*>(&after);
    // If the offset ends already meet, this choice stands: an arc keeps its own end, and otherwise
    // the next segment's start is used.
    std::optional<CLocation> joint = arcBefore ? before.GetEndLocation() : after.GetStartLocation();
    if (!before.GetEndLocation().HorizontalEquals(after.GetStartLocation())) {
      // Two circles cross at two points, one on each side of the line through their centres. With
      // centres at (0, 0) and (10, 0) and a source corner at (5, 3), the crossing with positive y
      // is the one wanted. Other pairs have no such line, so they pass On.
      const LineSide side =
          arcBefore && arcAfter ? SideOfLine(corner, arcBefore->GetCenter(), arcAfter->GetCenter()) : LineSide::On;
      joint = JoinPointOfSegments(before, after, side, m_errorText);
    }
    if (!joint) return false;
    // Both segments get the very same location, so no rounding gap remains between them.
    before.SetEndLocation(*joint);
    after.SetStartLocation(*joint);
    return true;
  }

  [[nodiscard]] QString OffsetError(int index) const {
    const CSegment& segment = Source(index);
    if (!segment.IsLinkedToPoints())
      return Format(LoadResourceString(kCannotOffsetNumberedSegment), segment.GetTypeName(), index + 1);
    return Format("%s: %s %s\n", segment.GetTypeName(), NameOf(segment.GetStartPoint()), NameOf(segment.GetEndPoint()));
  }

  [[nodiscard]] QString JoinError(int index) const {
    const CSegment& before = Source(index - 1);
    const CSegment& after = Source(index);
    if (!before.IsLinkedToPoints()) {
      // Numbers shown to the user count from 1: for index 2, the segments at 1 and 2 are reported
      // as 2 and 3.
      return Format(LoadResourceString(kCannotJoinNumberedSegments), before.GetTypeName(), index, after.GetTypeName(),
                    index + 1);
    }
    return Format(LoadResourceString(kCannotJoinNamedSegments), before.GetTypeName(), NameOf(before.GetStartPoint()),
                  NameOf(before.GetEndPoint()), after.GetTypeName(), NameOf(after.GetStartPoint()));
  }

  // The source and the error string are held by reference, so both must outlive the builder.
  const CPolyRecord& m_source;
  const double m_offset;
  QString& m_errorText;
  std::vector<std::unique_ptr<CSegment>> m_segments;
};

}  // namespace

bool CPolyRecord::BuildOffset(CPolyRecord& target, double offset, QString& errorText) const {
  OffsetBuilder builder(*this, offset, errorText);
  const bool built = builder.Build();
  auto segments = builder.TakeSegments();
  // The start is read only after Build, because closing the figure may have moved the first
  // segment's start. Its elevation is set to zero.
  if (!segments.empty()) target.SetStartLocation(segments.front()->GetStartLocation().WithElevation(0.0));
  for (auto& segment : segments) target.AppendSegment(std::move(segment));
  return built;
}

bool CPolyRecord::CreateOffsetCopy(CJobFileDoc& job, CPolyRecord& target, double offset, bool storePoints,
                                   QString& pointName, QString& errorText,
                                   const KdlFeatureCodeInfoList& attributes) const {
  // With no offset, a plain copy serves when it already has the form wanted: linked if points are stored, else free.
  if (IsNear(offset, 0.0) && IsPolylineRecord() == storePoints) {
    // An alignment with zero offset and stored points wanted does not come this way: it goes
    // through BuildOffset with an offset of 0 and is linked to points at the end.
    target.CopySegmentsFrom(*this, true);
  } else if (!BuildOffset(target, offset, errorText)) {
    // The target may already hold the segments built before the failure.
    return false;
  }
  if (!storePoints) return true;
  if (IsAlignmentRecord() && target.HasVerticalSegments()) target.ConvertSpiralsToLines();
  return target.ConvertToPoints(job, pointName, LoadResourceString(kOffsetDescription), attributes);
}

}  // namespace corvane
