/*
 * Runs a page's read cycle on two timers: the precise timer starts a read every refresh period,
 * and the single-shot timer spaces the tries within that read. Refresh sets the read deadline, and
 * TryRead then fetches through the derived page and ends in another wait, in ShowRecord or in
 * JudgeFailure. The deadline stays set for as long as a read is open, which is how Refresh knows
 * not to start a second one. Stopping the updates ends both timers and drops the open read.
 */
#include "corvane/gnss/ui/status/gps_status_refresh_page.h"

#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Against the 1000 ms deadline this leaves room for about twenty tries, fewer when the fetch
// itself takes time.
constexpr auto kRetryWait = 50ms;
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoReply{2290};

}  // namespace

CGpsStatusRefreshPage::CGpsStatusRefreshPage(DialogId layout, UpdateMask data, StatusPageKind kind,
                                             ControlId statusField)
    : CGpsStatusPage(layout), m_data(data), m_kind(kind), m_statusField(statusField) {
  OnMessage(kMsgPreciseTick, [this] { OnTimerTick(); });
  m_retry.setSingleShot(true);
  QObject::connect(&m_retry, &QTimer::timeout, [this] { TryRead(); });
}

void CGpsStatusRefreshPage::StartUpdates() {
  if (m_timer.IsRunning()) return;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) {
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(m_data));
  } else {
    CloseScreen();
  }
  m_timer.Start(this, kRefreshEvery);
}

// A page whose StopsAlways returns true gets past the first check even with no timer running, so
// the update thread is still told to collect nothing.
void CGpsStatusRefreshPage::StopUpdates() {
  if (!m_timer.IsRunning() && !StopsAlways()) return;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) {
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::None));
  } else {
    CloseScreen();
  }
  m_timer.Stop();
  // The retry timer stops before the deadline is cleared, because TryRead dereferences the
  // deadline without checking it.
  m_retry.stop();
  m_readDeadline.reset();
}

void CGpsStatusRefreshPage::OnActivate(bool active) {
  CGpsStatusPage::OnActivate(active);
  if (active) {
    m_readPolicy.Succeeded();
    PaintNow();
    StartUpdates();
    // Comes after StartUpdates, so that the update thread has been asked for this page's data
    // before the first read.
    Refresh();
  } else {
    StopUpdates();
    ClearValues();
  }
}

void CGpsStatusRefreshPage::OnTimerTick() {
  // A tick that was on its way when the updates stopped shows nothing.
  if (!m_timer.IsRunning()) return;
  Refresh();
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkNeedToShowRTKRangeWarning(receiver)) rtkShowRTKRangeWarning(receiver);
}

void CGpsStatusRefreshPage::Refresh() {
  if (IsReading()) return;
  m_readDeadline.emplace(kRefreshEvery);
  TryRead();
}

void CGpsStatusRefreshPage::TryRead() {
  const std::lock_guard lock(m_lock);
  const rtkReceiverError result = FetchRecord();
  // A read that went through but found no data yet is judged by what the record says.
  const rtkReceiverError code = result == rtkReceiverError::Ok ? RecordStatus() : result;
  // Asking a receiver again for what it cannot give, or once it is gone, would only keep the surveyor waiting.
  const bool isFinal = code == rtkReceiverError::Ok || code == rtkReceiverError::NotSupported ||
                       code == rtkReceiverError::Cancelled || m_readDeadline->HasPassed();
  if (!isFinal) {
    // Rounded up to the whole milliseconds that QTimer takes: a fraction cut to zero would make
    // the retries run without a pause.
    m_retry.start(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(kRetryWait)));
    return;
  }
  m_readDeadline.reset();
  if (CheckRtkResult(code, true)) {
    m_readPolicy.Succeeded();
    ShowRecord();
    return;
  }
  JudgeFailure(code);
}

void CGpsStatusRefreshPage::JudgeFailure(rtkReceiverError code) {
  // Both counts are taken before the policy judges, so the text is built from the counts as they
  // stood before this failure.
  const int busy = m_readPolicy.BusyCount();
  const int failures = m_readPolicy.FailureCount();
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      CloseOnReceiverError(false, {});
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
      CloseOnReceiverError(true, kReceiverBusy);
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      CloseOnReceiverError(true, kNoReply);
      break;
    case GnssReadPolicy::Step::ShowBusy:
      ShowRetry(GetNoDataText(m_kind, busy));
      break;
    case GnssReadPolicy::Step::ShowFailure:
      ShowRetry(GetFailingText(m_kind, failures));
      break;
  }
}

void CGpsStatusRefreshPage::CloseScreen() {
  if (auto* screen = dynamic_cast<CDialogCE*>(GetScreen())) screen->CloseDialog(DialogResult::Cancel);
}

void CGpsStatusRefreshPage::ShowRetry(const QString& text) {
  // The order matters where ClearValues also empties the status field: the text would be wiped if
  // it were written first.
  ClearValues();
  SetDlgItemText(m_statusField, text);
}

}  // namespace corvane
