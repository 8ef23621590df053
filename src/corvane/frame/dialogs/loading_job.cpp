/*
 * Shows progress in a modeless window while other code reads a job. The reader announces totals
 * with SetTotals and then reports through SetDone, which only stores the figures and pumps
 * messages; a timer copies them to the controls. Reports can therefore come far more often than
 * the window is redrawn.
 */
#include "corvane/frame/dialogs/loading_job.h"

#include "framework/files/path_names.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2098};
constexpr ControlId kStatus{662};
constexpr ControlId kFileName{858};
constexpr ControlId kOverall{1356};

constexpr int kRefreshTimer = 1;
constexpr std::chrono::milliseconds kRefreshPeriod{200};
constexpr int kNearlyDonePercent = 99;

struct Stage {
  int RecordCounts::*count;
  ControlId text;
  ControlId bar;
};

constexpr Stage kStages[] = {
    {&RecordCounts::points, ControlId{1359}, ControlId{1350}},
    {&RecordCounts::polylines, ControlId{1362}, ControlId{1352}},
    {&RecordCounts::alignments, ControlId{1366}, ControlId{1354}},
};

// Rounds down and stops at 100, so 3 of 8 gives 37 and 9 of 8 gives 100. An unknown total of zero
// gives 0 instead of a division by zero.
int Percent(std::int64_t done, std::int64_t total) {
  return total > 0 ? static_cast<int>(std::min(done, total) * 100 / total) : 0;
}

std::int64_t Sum(const RecordCounts& counts) {
  // The first operand is widened so that the whole sum is done in 64 bits.
  return std::int64_t{counts.records} + counts.points + counts.polylines + counts.alignments;
}

}  // namespace

CLoadingJob::CLoadingJob(const QString& path, const QString& caption) : CDialogCE(kLayout) {
  ShowCancelButtonOnly();
  SetCloseWithOthers(false);
  if (!caption.isEmpty()) CDialogCE::SetWindowText(caption);
  // Without a window no timer is started, and Refresh returns at once.
  if (!CreateModeless(kLayout)) return;
  SetDlgItemText(kFileName, GetFileNameFromPath(path));
  SetTimer(kRefreshTimer, kRefreshPeriod, [this] { Refresh(); });
}

void CLoadingJob::SetStatusText(const QString& text) {
  SetDlgItemText(kStatus, text);
  PaintNow();
}

void CLoadingJob::SetTotals(const RecordCounts& records, std::int64_t bytes) {
  m_total = records;
  m_totalBytes = bytes;
  m_done = {};
  m_overallPercent = 0;
  Refresh();
}

bool CLoadingJob::SetDone(const RecordCounts& records, std::int64_t bytes) {
  m_done = records;
  const int percent = m_totalBytes > 0 ? Percent(bytes, m_totalBytes) : Percent(Sum(m_done), Sum(m_total));
  // The exchange stores the new percentage and yields the old one. A change to 99 or 100 is drawn
  // at once, since the reading may end before the next timer tick; smaller changes wait for the
  // timer.
  if (std::exchange(m_overallPercent, percent) != percent && percent >= kNearlyDonePercent) Refresh();
  // Pumping lets the timer and the Cancel button work during the reading. The result turns false
  // once the window is closed.
  return !PumpAndCheckClosed();
}

void CLoadingJob::Refresh() {
  if (!IsWindow()) return;
  for (const Stage& stage : kStages) {
    const bool hasTotal = m_total.*stage.count > 0;
    ShowDlgItem(stage.text, !hasTotal);
    ShowDlgItem(stage.bar, hasTotal);
    SetDlgItemText(stage.text, QString::number(m_done.*stage.count));
    Item<ProgressBar>(stage.bar).setValue(Percent(m_done.*stage.count, m_total.*stage.count));
  }
  Item<ProgressBar>(kOverall).setValue(m_overallPercent);
}

}  // namespace corvane
