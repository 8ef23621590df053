#pragma once

#include "corvane/setup/results/result_lines.h"
#include "framework/files/buffered_file.h"

// The files that a result list writes.
namespace corvane {

/// Traces what a result list shows into "<caption>.xml" in the default job folder, when Logger.ini asks for that. Each
/// run appends one block, with texts unescaped and no root element. It is only a trace, so failures go unreported.
class ResultsLog {
 public:
  ~ResultsLog() { End(); }

  void Begin(const QString& caption);
  void AddLine(int number, const CPastResultsItem& line);
  void End();

 private:
  CFileCE m_file;
};

enum class ExportMode { Append, Replace };

/// Writes the lines as tab-separated text below a heading, appended to the file or in its place. False when the file
/// could not be written. `ExportResults` (document/results_export.h) also records the file in the job.
[[nodiscard]] bool WriteResultsFile(const QString& path, ExportMode mode, const QString& caption,
                                    const std::vector<QStringList>& lines);

}  // namespace corvane
