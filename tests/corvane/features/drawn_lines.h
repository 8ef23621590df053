#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "corvane/core/polylines/poly_record.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"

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

}  // namespace corvane
