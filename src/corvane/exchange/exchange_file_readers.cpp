/*
 * Hands the job-file layer its functions for reading exchange-XML jobs and DC files and for
 * listing a road's problems, which it then calls through the table given to
 * RegisterJobFileReaders.
 */
#include "corvane/exchange/exchange_file_readers.h"

#include "corvane/document/job_file_readers.h"
#include "corvane/exchange/dc_file.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/roads/road_xml_problems.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

constexpr TextId kHasSuperelevation{7537};

}  // namespace

void RegisterExchangeFileReaders() {
  RegisterJobFileReaders({
      .readExchangeJob = ReadExchangeJob,
      .readDcFile =
          [](const QString& path, QStringList& messages, std::vector<std::unique_ptr<CTemporaryPointRecord>>& points,
             CSurveyFileRecordProjection& projection) {
            // A new converter object serves each file, so that it holds nothing from the file
            // before.
            return CConvDcFile().Convert(path, messages, &points, projection);
          },
      .roadProblems =
          [](const CSurveyFileRecordLnxRoad& road) {
            // Any number of superelevations adds one message, after those of the record check.
            QStringList problems = RoadXmlRecordProblems(road);
            // Superelevation and widening reach a road through its generated templates only.
            if (!road.m_superelevations.empty()) problems.append(framework::LoadResourceString(kHasSuperelevation));
            return problems;
          },
  });
}

}  // namespace corvane
