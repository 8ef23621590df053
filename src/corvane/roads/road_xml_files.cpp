#include "corvane/roads/road_xml_files.h"

#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"
#include "roadfmt/lnx_road_reader.h"
#include "roadfmt/lnx_road_writer.h"

namespace corvane {
namespace {

constexpr TextId kReadingRoad{7596};
constexpr TextId kWritingRoad{15133};

/// The road XML module's progress on the shared display.
class RoadProgress final : public roadfmt::LnxProgress {
 public:
  explicit RoadProgress(ProgressScope& scope) : m_scope(scope) {}

  bool Step(roadfmt::LnxText text, int position) override {
    m_scope.SetMessageText(framework::LoadResourceString(TextId{static_cast<unsigned>(text)}));
    m_scope.SetPosition(position);
    return !m_scope.IsCancelled();
  }
  bool IsCancelled() override { return m_scope.IsCancelled(); }

 private:
  ProgressScope& m_scope;
};

[[nodiscard]] QString RoadXmlText(roadfmt::LnxText text) {
  return framework::LoadResourceString(TextId{static_cast<unsigned>(text)});
}

[[nodiscard]] bool CountsAzimuthsFromSouth(const CCorvaneDoc& job) {
  return job.GetGridOrientation().southAzimuth;
}

}  // namespace

bool ReadRoadXmlFile(const CCorvaneDoc& job, const QString& path, std::unique_ptr<CSurveyFileRecordLnxRoad>& road,
                     QStringList& messages, bool& cancelled) {
  ProgressScope scope;
  scope.ShowById(kReadingRoad);
  RoadProgress progress(scope);
  const roadfmt::LnxHost host{RoadXmlText, &progress};
  road = std::make_unique<CSurveyFileRecordLnxRoad>();
  const bool read = roadfmt::LnxReadRoadFile(path, road, &messages, host, CountsAzimuthsFromSouth(job));
  cancelled = scope.IsCancelled();
  return read && !cancelled;
}

bool WriteRoadXmlFile(const CCorvaneDoc& job, const CSurveyFileRecordLnxRoad& road, const QString& path,
                      bool& cancelled) {
  ProgressScope scope;
  scope.ShowById(kWritingRoad);
  RoadProgress progress(scope);
  const roadfmt::LnxHost host{RoadXmlText, &progress};
  roadfmt::CLnxRoadWriter writer(road, path, CountsAzimuthsFromSouth(job),
                                 {.compactNumbers = true, .host = &host, .exportTitle = false});
  const bool written = writer.Write();
  cancelled = scope.IsCancelled();
  return written && !cancelled;
}

}  // namespace corvane
