#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// How an import takes another file's data: as the start of a new job, whose points become control points; as the
/// job's reference file, whose points are shown but not stored; or merged into the open job with its layers and lines.
enum class ImportMode { NewJob = 0, Reference = 1, Merge = 2 };

/// What an import is to do, and how it speaks to the surveyor. With `report` it shows its messages and its summary and
/// adds its notes; without, it works silently and never offers a coordinate system.
struct ImportOptions {
  ImportMode mode = ImportMode::Merge;
  /// Offers the other file's coordinate system to a job that has none.
  bool offerSystem = false;
  bool report = false;
};

}  // namespace corvane
