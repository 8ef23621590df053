#include "corvane/document/job_progress.h"

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kPleaseWait{1359};
constexpr TextId kOpeningJob{1558};
constexpr TextId kCountingRecords{1905};
constexpr TextId kLoadingLines{2490};
constexpr TextId kImporting{3109};
constexpr TextId kLoadingPoints{3323};
constexpr TextId kLinking{3396};
constexpr TextId kConverting{5049};
constexpr TextId kReadingRecords{7227};

TextId CaptionFor(const QString& name, ProgressMode mode) {
  if (mode == ProgressMode::Import) return kImporting;
  if (mode == ProgressMode::Link) return kLinking;
  const QString jobExtension = branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
  return GetFileExtension(name).compare(jobExtension, Qt::CaseInsensitive) == 0 ? kOpeningJob : kConverting;
}

void ShowPhase(JobProgressDisplay* display, TextId status, const RecordCounts& records, std::int64_t bytes) {
  if (!display) return;
  display->SetTotals(records, bytes);
  display->SetStatusText(LoadResourceString(status));
}

}  // namespace

JobProgress::JobProgress(CCorvaneDoc& job) : m_job(job) {}

JobProgress::~JobProgress() = default;

void JobProgress::Begin(const QString& name, ProgressMode mode, bool cancellable) {
  End();
  m_bytesTotal = m_bytesDone = 0;
  if (cancellable) {
    m_display = m_job.GetScreens().OpenCancellableProgress(m_total.records);
    return;
  }
  m_display = m_job.GetScreens().OpenLoadingProgress(name, LoadResourceString(CaptionFor(name, mode)));
  m_display->SetStatusText(LoadResourceString(kCountingRecords));
}

void JobProgress::ShowReadPhase() {
  ShowPhase(m_display.get(), kReadingRecords, m_total, m_bytesTotal);
}

void JobProgress::ShowPointPhase() {
  ShowPhase(m_display.get(), kLoadingPoints, m_total, m_bytesTotal);
}

void JobProgress::ShowLinePhase() {
  if (m_display) m_display->SetStatusText(LoadResourceString(kLoadingLines));
}

void JobProgress::ResetCounts() {
  m_total = m_done = {};
  ShowPhase(m_display.get(), kPleaseWait, m_total, m_bytesTotal);
}

bool JobProgress::Step() {
  if (m_display && m_display->SetDone(m_done, m_bytesDone)) return true;
  End();
  return false;
}

bool JobProgress::OnJobRead(const ReadProgress& progress) {
  m_bytesDone = progress.position;
  m_done = progress.counts;
  return Step();
}

void JobProgress::End() {
  m_display.reset();
}

}  // namespace corvane
