#pragma once

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

/// The line that a routine used last, which the next routine with a line row offers first. Routines share its data.
[[nodiscard]] inline CPolyRecord& RememberedLine() {
  static CPolyRecord line(PolyStorage::Temporary);
  return line;
}

}  // namespace corvane
