#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"

namespace corvane {

/// The job's polylines in name order, each as its name and the names of its points: "EOP: 1 2 3".
inline std::vector<std::string> DrawnLines(const CJobFileDoc& job) {
  std::vector<std::string> drawn;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* polyline = static_cast<const CPolyRecord*>(record);
    QString text = polyline->GetName() + u':';
    int position = 0;
    while (const CPointRecord* point = polyline->GetNextPoint(position)) text += u' ' + point->GetName();
    drawn.push_back(text.toStdString());
  }
  std::ranges::sort(drawn);
  return drawn;
}

/// Each polyline, in name order and then by what it draws, as its segments: the names of their ends, and for an arc
/// its centre and its turn.
inline std::vector<std::string> DrawnGeometry(const CJobFileDoc& job) {
  std::vector<std::string> drawn;
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* polyline = static_cast<const CPolyRecord*>(record);
    QString text = polyline->GetName() + u':';
    for (const auto& segment : polyline->HorizontalSegments()) {
      const auto nameOf = [](const CPointRecord* point) { return point ? point->GetName() : QStringLiteral("?"); };
      text += u' ' + nameOf(segment->GetStartPoint()) + u'-' + nameOf(segment->GetEndPoint());
      if (segment->GetKind() != SegmentKind::Arc) continue;
      const auto* arc = static_cast<const CArcSegment*>(segment.get());
      text += QStringLiteral(" (arc %1 %2 %3)")
                  .arg(arc->GetCenter().x, 0, 'f', 6)
                  .arg(arc->GetCenter().y, 0, 'f', 6)
                  .arg(arc->GetTurn() == Turn::Left ? "left" : "right");
    }
    drawn.push_back(text.toStdString());
  }
  std::ranges::sort(drawn);
  return drawn;
}

}  // namespace corvane
