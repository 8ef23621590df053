#pragma once

#include "corvane/setup/results/result_lines.h"
#include "framework/files/buffered_file.h"

// The files that a result list writes.
namespace corvane {

class CCorvaneDoc;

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

/// Writes the lines as tab-separated text below a heading, and records the file in the job. False when the file could
/// not be written, and then the job is as it was.
[[nodiscard]] bool ExportResults(CCorvaneDoc& job, const QString& path, ExportMode mode, const QString& caption,
                                 const std::vector<QStringList>& lines);

}  // namespace corvane
