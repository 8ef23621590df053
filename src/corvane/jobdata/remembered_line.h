#pragma once

#include <memory>

#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/run_memory.h"

namespace corvane {

/// The line that a routine used last, which the next routine with a line row offers first: the computations on a
/// line, the stakeout along one and the station and offset of a point share it. Routines share its data; it is kept
/// for the program's run.
[[nodiscard]] inline CPolyRecord& RememberedLine() {
  struct Line {
    std::unique_ptr<CPolyRecord> record = std::make_unique<CPolyRecord>(PolyStorage::Temporary);
  };
  static framework::RunMemory<Line> line;
  return *line->record;
}

}  // namespace corvane
