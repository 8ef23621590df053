#include "corvane/exchange/exchange_file_readers.h"

#include "corvane/document/job_file_readers.h"
#include "corvane/exchange/dc_file.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/roads/road_xml_problems.h"

namespace corvane {

void RegisterExchangeFileReaders() {
  RegisterJobFileReaders({
      .readExchangeJob = ReadExchangeJob,
      .readDcFile =
          [](const QString& path, QStringList& messages, std::vector<std::unique_ptr<CTemporaryPointRecord>>& points,
             CSurveyFileRecordProjection& projection) {
            return CConvDcFile().Convert(path, messages, &points, projection);
          },
      .roadProblems = RoadXmlRecordProblems,
  });
}

}  // namespace corvane
