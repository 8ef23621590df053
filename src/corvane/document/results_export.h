#pragma once

#include <vector>

#include <QStringList>

#include "corvane/setup/results/result_files.h"

namespace corvane {

class CCorvaneDoc;

/// Writes a result list's lines to the file, as `WriteResultsFile` does, and records the file in the open job: in the
/// place of the records of that file when it was replaced. False when the file could not be written, and then the job
/// is as it was.
[[nodiscard]] bool ExportResults(CCorvaneDoc& job, const QString& path, ExportMode mode, const QString& caption,
                                 const std::vector<QStringList>& lines);

}  // namespace corvane
