#include "corvane/robotic/scan/scan_job_host.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/target_selection.h"
#include "framework/files/file_operations.h"
#include "framework/files/path_names.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/ui_thread.h"

namespace corvane {

ScanJobHost::ScanJobHost(CCorvaneDoc& job, QString firstName, QString layerName, ScanPreview* preview)
    : m_job(job), m_nextName(std::move(firstName)), m_layerName(std::move(layerName)), m_preview(preview) {}

void ScanJobHost::PlaySound(FeedbackSound sound) {
  platform::CallOnUiThread([sound] { framework::PlayFeedbackSound(sound); });
}

void ScanJobHost::Tell(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Ok);
}

bool ScanJobHost::Ask(const QString& text, bool noIsDefault) {
  const MessageStyle style =
      noIsDefault ? MessageStyle::YesNo | MessageStyle::SecondIsDefault : MessageStyle::YesNo | MessageStyle::Warning;
  return MessageBoxTextType(text, style) == DialogResult::Yes;
}

std::optional<std::uint64_t> ScanJobHost::FreeDiskSpace() {
  QString path;
  platform::CallOnUiThread([&] {
    if (m_job.HasJob()) path = m_job.GetJobFilePath();
  });
  if (path.isEmpty()) return std::nullopt;
  const std::optional<DiskSpace> space = GetFreeDiskSpace(GetFolderOrPath(path));
  return space ? std::optional(space->freeBytes) : std::nullopt;
}

void ScanJobHost::EnsureTarget() {
  platform::CallOnUiThread([&] {
    if (m_job.HasJob()) std::ignore = EnsureTargetSelected(m_job.GetCurrentSetup());
  });
}

bool ScanJobHost::FetchShot(CShotData& shot) {
  bool fetched = false;
  platform::CallOnUiThread([&] {
    fetched = iGetShotData(iGetInstrument(), shot);
    // The scan checks the raw distance only, and the job reduces the shot that it stores itself.
    if (fetched && m_job.HasJob()) std::ignore = m_job.GetCurrentSetup().ReduceShot(shot);
  });
  return fetched;
}

StoredScanPoint ScanJobHost::StorePoint(const CShotData& shot, const QString& description, bool firstPoint) {
  StoredScanPoint stored;
  platform::CallOnUiThread([&] { stored = StoreOnUiThread(shot, description, firstPoint); });
  return stored;
}

StoredScanPoint ScanJobHost::StoreOnUiThread(const CShotData& shot, const QString& description, bool firstPoint) {
  CCorvaneDoc& job = m_job;
  // The target was chosen before the shot; one the instrument could not change to leaves the shot as it measured it.
  if (!job.HasJob()) return {};
  CNewTrssPoint builder(job, job.GetNextPointName(NextName()), description, shot);
  builder.m_layerId = job.GetLayerDatabase().GetLayerIdByName(m_layerName);
  builder.m_target = job.GetCurrentSetup().GetCurrentTarget();
  // Only the first point of a scan may be named by the surveyor; the rest follow it without a prompt.
  builder.m_prompts = {};
  builder.m_prompts.name = firstPoint;
  // The store's own stored-point sound is the one the worker leaves out when the settings give stored points theirs.
  const CPointRecord* point = JobPointStore(job).StorePoint(builder);
  if (!point) {
    // A prompt the surveyor cancelled measures the node again; a job that cannot take the point ends the scan.
    builder.ReportIfNotWritten();
    return {.notWritten = builder.GetStoreOutcome() == StoreOutcome::NotWritten};
  }
  const QString name = point->GetName();
  {
    const std::scoped_lock lock(m_mutex);
    m_nextName = job.GetNextPointName(name);
  }
  if (m_preview) m_preview->AddStoredPoint(name, point->GetDescription(), point->GetGridLocation());
  return {.name = name};
}

void ScanJobHost::MarkNode(int pointIndex, bool failed) {
  if (!m_preview) return;
  platform::CallOnUiThread([&] { m_preview->MarkNode(pointIndex, failed); });
}

QString ScanJobHost::NextName() const {
  const std::scoped_lock lock(m_mutex);
  return m_nextName;
}

}  // namespace corvane
