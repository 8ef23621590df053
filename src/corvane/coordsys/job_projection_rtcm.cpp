#include <tuple>

#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/coordsys/system_tolerances.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/records/datum_messages.h"

namespace corvane {
namespace {

constexpr TextId kReceivedNote{7296};
constexpr TextId kDatumReplaced{7297};
constexpr TextId kNewTransformation{7313};

/// Blanks round the dashes let a long name wrap.
QString DisplayName(QString name) {
  return name.replace("-", " - ");
}

}  // namespace

bool CHvnProjection::ApplyRtcmTransformation(const CDatumRTCMParameters& parameters,
                                             const CDatumRTCMResGrid& residuals) {
  bool save = !GetRecord().HasRtdFile();
  bool changed = false;
  const auto name = CRTDFile::BuildFileName(parameters, residuals.m_modifiedJulianDay);
  if (!name) return false;

  std::shared_ptr<const CRTDFile> file;
  if (const auto cached = GetRtdFile(*name)) {
    auto merged = std::make_shared<CRTDFile>(*cached);
    if (merged->MergeParameters(parameters, CRTDFile::Merge::Apply)) save = changed = true;
    if (merged->GetHeader().HasResidualGrids() && merged->MergeResidualGrid(residuals, CRTDFile::Merge::Apply)) {
      save = true;
    }
    CacheRtdFile(*name, merged);
    file = std::move(merged);
  } else {
    auto created = std::make_shared<CRTDFile>();
    if (!created->CreateFromRtcm(parameters, residuals) || !RegisterRtdFile(*name, created)) return false;
    file = std::move(created);
    save = changed = true;
  }
  if (!changed && !EqualsIgnoringCase(file->GetName(), GetRecord().GetRtdFileName())) changed = true;
  if (!save && !changed) return true;

  const CWaitCursor wait;
  const bool hadTransformer = GetPrimaryTransformer().HasTransformer();
  if (hadTransformer) ReleaseTransformer();
  // A transformation that cannot be put in force leaves the job converting as it did.
  const auto keepFormerSystem = [&] {
    // Built again from the record it was built from before, which is unchanged.
    if (hadTransformer) std::ignore = InitTransformer();
    return false;
  };
  if (save && !file->Save()) return keepFormerSystem();
  ProjectionJob* job = GetJob();
  if (!changed) {
    // The same file with new contents: the transformer reads it again, and the job follows.
    if (!InitTransformer()) return false;
    if (job) job->ReduceAllRecords();
    return true;
  }
  if (!HasRecord()) return true;
  CMorwickProjectionRecord zone = GetRecord().GetZoneRecord();
  if (Failed(zone.SetRtdFile(file))) return keepFormerSystem();
  if (UsesRtdDatum() && HasRtdFileName()) {
    MessageBoxText(FormatResourceStringValue(kDatumReplaced, LoadResourceString(kNewTransformation),
                                             DisplayName(file->GetName())));
  }
  if (!job || !job->StoreProjection(zone, {FormatResourceStringValue(kReceivedNote, file->GetName())}))
    return keepFormerSystem();
  return true;
}

}  // namespace corvane
