/*
 * Writes GNSS points and raw data file records into the job, and sees that a failed write is
 * reported, by the point builder or by an error box.
 */
#include "corvane/gnss/survey/gnss_job_writes.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kNotStored{8984};

}  // namespace

bool StoreGnssPoint(CCorvaneDoc& job, CNewGpsPoint& point, const rtk::CRtkPositionOutputData& position,
                    CCompoundSmartDescCtrl* descriptionControl, bool promptName) {
  if (JobPointStore(job).StoreGnssPosition(point, position, promptName, descriptionControl)) return true;
  // Reached after a cancelled prompt as well as a failed write, so the builder decides whether
  // there is anything to tell.
  point.ReportIfNotWritten();
  return false;
}

void RecordPostProcessingFile(CCorvaneDoc& job, const QString& fileName) {
  if (!job.AddExternalFileRecord(fileName, ExternalFileType::PostProcessing))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

}  // namespace corvane
