#include "corvane/gnss/survey/gnss_job_writes.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kPointNotStored{8931};
constexpr TextId kNotStored{8984};

}  // namespace

bool StoreGnssPoint(CNewGpsPoint& point, const rtk::CRtkPositionOutputData& position,
                    CCompoundSmartDescCtrl* descriptionControl, bool promptName) {
  const bool asks = promptName || point.m_prompts.NeedsPrompt();
  if (point.SetGnssPosition(position, promptName, descriptionControl)) return true;
  // After a prompt, a cancel and a refused write look alike; the prompt's own cancel needs no word.
  if (!asks) MessageBoxByIdType(kPointNotStored, MessageStyle::Error);
  return false;
}

void RecordPostProcessingFile(const QString& fileName) {
  CCorvaneDoc* document = GetJobDocument();
  if (document && !document->AddExternalFileRecord(fileName, ExternalFileType::PostProcessing))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

}  // namespace corvane
