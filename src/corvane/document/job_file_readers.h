#pragma once

// A job is opened from, or merged with, files of other formats that the exchange area reads. The area registers its
// readers as it registers its commands, so that the document knows none of them.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordProjection;
}  // namespace jobfile

namespace corvane {

class CTemporaryPointRecord;

/// What one conversion of the converter library gave.
struct ConverterRun {
  bool converted = false;
  bool cancelled = false;
  QStringList writtenFiles;
  QStringList messages;
};

struct JobFileReaders {
  /// Converts an exchange-XML job into a job file at `outputPath`, with progress that the surveyor may cancel.
  /// `caption` is shown once the converter starts reading.
  std::function<ConverterRun(const QString& inputPath, const QString& outputPath, const QString& caption)>
      convertExchangeJob;
  /// Adds the points of a DC data file to `points` and its coordinate system to `projection`. False when the file
  /// cannot be read; the messages say what was read, and why the reading stopped.
  std::function<bool(const QString& path, QStringList& messages,
                     std::vector<std::unique_ptr<CTemporaryPointRecord>>& points,
                     CSurveyFileRecordProjection& projection)>
      readDcFile;
};

/// Replaces the readers. Until a work area registers them, a file of another format cannot be opened.
void RegisterJobFileReaders(JobFileReaders readers);
[[nodiscard]] const JobFileReaders& GetJobFileReaders();

}  // namespace corvane
