#pragma once

#include <optional>

#include "corvane/namespace.h"
#include "jobfile/records/line_records.h"

namespace corvane {

class CPolyRecord;

/// The record that keeps a polyline or an alignment in a job file, under the line's record id (which a line that has
/// none is given). Nothing for a line without segments, which is not written.
[[nodiscard]] std::optional<CSurveyFileRecordPolyline> MakePolylineRecord(const CPolyRecord& polyline);
[[nodiscard]] std::optional<CSurveyFileRecordAlignment> MakeAlignmentRecord(const CPolyRecord& alignment);

}  // namespace corvane
