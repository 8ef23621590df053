/*
 * Opens, updates and closes the single progress display of a job load, held in m_progress.
 * BeginProgress replaces whatever display is there, the phase methods then change its status text,
 * and OnJobReadProgress hands the reader's position and counts to StepProgress. Once EndProgress
 * has emptied m_progress, the phase methods do nothing, so they can be called whether or not a
 * display is open.
 */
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

// Import and Link are settled by the mode alone. In any other mode the file extension decides,
// ignoring case, and a name without the job extension gets the converting caption.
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

void CCorvaneDoc::BeginProgress(const QString& name, ProgressMode mode, bool cancellable) {
  EndProgress();
  m_nLoadBytesTotal = m_nLoadBytesDone = 0;
  if (cancellable) {
    // This display is opened with the record totals as they stand, so they must be set before the
    // call; only the byte counts were cleared above.
    m_progress = GetScreens().OpenCancellableProgress(m_progressTotal.records);
    return;
  }
  m_progress = GetScreens().OpenLoadingProgress(name, LoadResourceString(CaptionFor(name, mode)));
  m_progress->SetStatusText(LoadResourceString(kCountingRecords));
}

void CCorvaneDoc::ShowProgressReadPhase() {
  ShowPhase(m_progress.get(), kReadingRecords, m_progressTotal, m_nLoadBytesTotal);
}

void CCorvaneDoc::ShowProgressPointPhase() {
  ShowPhase(m_progress.get(), kLoadingPoints, m_progressTotal, m_nLoadBytesTotal);
}

void CCorvaneDoc::ShowProgressLinePhase() {
  if (m_progress) m_progress->SetStatusText(LoadResourceString(kLoadingLines));
}

void CCorvaneDoc::ResetLoadProgress() {
  m_progressTotal = m_progressDone = {};
  ShowPhase(m_progress.get(), kPleaseWait, m_progressTotal, m_nLoadBytesTotal);
}

// False both when SetDone returns false and when no display is open; either way m_progress is
// empty afterwards.
bool CCorvaneDoc::StepProgress() {
  if (m_progress && m_progress->SetDone(m_progressDone, m_nLoadBytesDone)) return true;
  EndProgress();
  return false;
}

bool CCorvaneDoc::OnJobReadProgress(const ReadProgress& progress) {
  m_nLoadBytesDone = progress.position;
  m_progressDone = progress.counts;
  return StepProgress();
}

void CCorvaneDoc::EndProgress() {
  m_progress.reset();
}

}  // namespace corvane
