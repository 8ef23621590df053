#pragma once

// A job is opened from, or merged with, files of other formats that the exchange area reads. The area registers its
// readers as it registers its commands, so that the document knows none of them.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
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

/// Takes a block of whole records of a job, laid out as in a job file after its header; false stops the reading.
using RecordReceiver = std::function<bool(QByteArrayView records)>;

struct JobFileReaders {
  /// Reads an exchange-XML job into the records of a new job, which `receive` takes a block at a time, with progress
  /// that the surveyor may cancel. `caption` is shown once the converter starts reading.
  std::function<ConverterRun(const QString& inputPath, const QString& caption, const RecordReceiver& receive)>
      readExchangeJob;
  /// Adds the points of a DC data file to `points` and its coordinate system to `projection`. False when the file
  /// cannot be read; the messages say what was read, and why the reading stopped.
  std::function<bool(const QString& path, QStringList& messages,
                     std::vector<std::unique_ptr<CTemporaryPointRecord>>& points,
                     CSurveyFileRecordProjection& projection)>
      readDcFile;
  /// What a road that an exchange-XML job brings from its road files would be built without, or otherwise than the
  /// file says, a line for each; empty when it can be taken as it stands.
  std::function<QStringList(const CSurveyFileRecordLnxRoad& road)> roadProblems;
};

/// Replaces the readers. Until a work area registers them, a file of another format cannot be opened.
void RegisterJobFileReaders(JobFileReaders readers);
[[nodiscard]] const JobFileReaders& GetJobFileReaders();

}  // namespace corvane
