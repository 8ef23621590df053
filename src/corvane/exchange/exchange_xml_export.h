#pragma once

#include <QStringList>

#include "corvane/document/job_file_readers.h"

namespace corvane {

class CCorvaneDoc;

enum class ConverterExportResult { Written, Cancelled, Failed };

/// Converts between a job file and exchange XML, the way round that the extensions say, without road files for the
/// lines, with progress that the surveyor may cancel. `caption` is shown once the converter starts reading.
[[nodiscard]] ConverterRun ConvertExchangeFile(const QString& inputPath, const QString& outputPath,
                                               const QString& caption);

/// Reads an exchange-XML job into the records of a new job, which `receive` takes a block at a time, with progress
/// that the surveyor may cancel.
[[nodiscard]] ConverterRun ReadExchangeJob(const QString& inputPath, const QString& caption,
                                           const RecordReceiver& receive);

/// Writes `job`, as it is on the disk, as a RAW data file. With `featureRecords` a point's codes go on lines of
/// their own after it; otherwise they are its comment.
[[nodiscard]] ConverterRun ConvertJobToRawFile(const CCorvaneDoc& job, const QString& rawPath, bool featureRecords);

/// Writes `job`, as it is on the disk, as an exchange-XML job file through the converter library, with
/// progress that the surveyor may cancel. The file is written beside the path and takes its place only when whole, so
/// that a cancelled or failed export leaves the file that was there. The converter's messages go to `reasons`.
[[nodiscard]] ConverterExportResult ExportExchangeXml(const CCorvaneDoc& job, const QString& outputPath,
                                                      QStringList* reasons = nullptr);

/// Where to write a file that is to take the place of the one at `target` once it is whole: a new name in the same
/// folder, with the same extension, which tells the converter what to write.
[[nodiscard]] QString MakePathBeside(const QString& target);

}  // namespace corvane
