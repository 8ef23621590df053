#pragma once

// The outer edges of a road in plan, for drawing it: on each side the line through the points that lie the template's
// whole width from the centre line, taken at the road's template and key stations and close enough along curves.

#include <memory>
#include <vector>

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

class CRoadRecord;

/// The left edge's pieces first, then the right's; a stretch without a template, or outside the alignment, leaves a
/// gap between two pieces. The caller owns the lines.
[[nodiscard]] std::vector<std::unique_ptr<CPolyRecord>> BuildRoadEdgeLines(const CRoadRecord& road);

}  // namespace corvane
