#pragma once

#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "converter/namespace.h"

// The conversions behind the library's exports. Each reports by its result and by lines in `messages`; a failed one
// leaves no output.
namespace converter {

struct ConversionLists {
  QStringList writtenFiles;  ///< The output's full path, then the names of the road files beside it.
  QStringList messages;
};

/// Either way between a job file and exchange XML, chosen by the input's type. Makes the output's folder first.
[[nodiscard]] bool ConvertFiles(const QString& inputPath, const QString& outputPath, bool linework,
                                ConversionLists& lists, ConvertProgressCallback progress);

[[nodiscard]] bool ConvertSurveyToQwf(const QString& inputPath, const QString& outputPath, bool linework,
                                      ConversionLists& lists, ConvertProgressCallback progress);
[[nodiscard]] bool ConvertQwfToSurvey(const QString& inputPath, const QString& outputPath, ConversionLists& lists,
                                      ConvertProgressCallback progress);

/// Exchange XML to the records of a new job, handed to `receive` a block at a time.
[[nodiscard]] bool ReadQwfRecords(const QString& inputPath, ReceiveRecordsCallback receive, void* context,
                                  ConversionLists& lists, ConvertProgressCallback progress);

/// A job file to a RAW text data file; see CRawWriter. Makes the output's folder first.
[[nodiscard]] bool ConvertSurveyToRaw(const QString& inputPath, const QString& outputPath, bool featureRecords,
                                      ConversionLists& lists, ConvertProgressCallback progress);

/// Creates the folder that the output goes into when it is not there; one level only, as a surveyor names it.
[[nodiscard]] bool MakeOutputFolder(const QString& outputPath, QStringList& messages);

}  // namespace converter
