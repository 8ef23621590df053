/*
 * Goes through the horizontal segments, then the vertical ones, and stops at the first that makes
 * the alignment view-only.
 */
#include "corvane/controls/lines/alignment_elements.h"

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/spiral_segment.h"

namespace corvane {

bool AlignmentHasViewOnlyElements(const CPolyRecord& line) {
  for (int index = 0; index < line.GetHorizontalSegmentCount(); ++index) {
    // The cast gives null for a segment that is no spiral, so lines and arcs are passed over.
    const auto* spiral = dynamic_cast<const CCvSpiralSegment*>(line.GetHorizontalSegment(index));
    if (spiral && spiral->GetSpiralKind() != SpiralKind::Clothoid) return true;
  }
  for (int index = 0; index < line.GetVerticalSegmentCount(); ++index) {
    const CSegment* vertical = line.GetVerticalSegment(index);
    if (vertical && vertical->GetKind() == SegmentKind::VerticalCircle) return true;
  }
  return false;
}

}  // namespace corvane
