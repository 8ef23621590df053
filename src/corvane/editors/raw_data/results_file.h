#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordExternalFile;
}

// The results files that routines leave beside the job: a line of label, value and unit per result, split by tabs.
namespace corvane {

using ResultsFileLine = std::array<QString, 3>;

/// Where the record's file lies: in the job's folder, whatever folders its stored name claims.
[[nodiscard]] QString ResultsFilePath(const QString& jobFilePath, const CSurveyFileRecordExternalFile& record);
/// Nothing when the file cannot be read. Missing fields are empty.
[[nodiscard]] std::optional<std::vector<ResultsFileLine>> ReadResultsFile(const QString& path);
/// Whether a line is a result worth remembering, and not the heading or an empty line.
[[nodiscard]] bool IsResultLine(const ResultsFileLine& line);

}  // namespace corvane
