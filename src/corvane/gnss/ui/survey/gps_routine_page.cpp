#include "corvane/gnss/ui/survey/gps_routine_page.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kStatusButton{1114};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoStatus{2290};
constexpr TextId kAntennaWaitTitle{4917};
constexpr TextId kAntennaWaitText{4918};
constexpr TextId kAntennaNotApplied{4919};
constexpr int kAntennaWaitSteps = 4;
constexpr auto kAntennaWaitStep = 1000ms;
constexpr int kStatusReadsAfterAntenna = 3;
/// A receiver that took a new antenna height moves its position by more than this.
constexpr double kAntennaTakenTolerance = 0.001;
/// What the page asks the receiver's update thread for while it is shown.
constexpr int kStatusUpdates = 2;
/// Under the silence rule: the status button counts the seconds without a status from this many on, and the routine
/// ends once there has been none for longer than the last.
constexpr std::chrono::seconds kSilenceShown{3};
constexpr std::chrono::seconds kLongestSilence{15};

}  // namespace

CGpsRoutinePage::CGpsRoutinePage(const JobHandle& job, DialogId layout, Window* owner)
    : CSolutionInput(layout, owner), m_job(job) {
  OnClick(kStatusButton, [this] { RunGpsStatus(); });
  OnMessage(kMsgPreciseTick, [this] {
    PollReceiverStatus();
    if (rtkNeedToShowRTKRangeWarning(ActiveReceiver())) rtkShowRTKRangeWarning(ActiveReceiver());
  });
}

CGpsRoutinePage::~CGpsRoutinePage() = default;

void CGpsRoutinePage::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  m_hadBase = m_job.Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
}

void CGpsRoutinePage::OnDestroy() {
  m_timer.Stop();
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  CSolutionInput::OnDestroy();
}

void CGpsRoutinePage::StartUpdates() {
  if (m_timer.IsRunning()) return;
  if (!rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) {
    EndSolution(DialogResult::Cancel);
    return;
  }
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), kStatusUpdates);
  m_lastStatusAt = platform::Clock::now();
  PollReceiverStatus();
  m_timer.Start(this, kStatusEvery);
}

void CGpsRoutinePage::StopUpdates() {
  if (!m_timer.IsRunning()) return;
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) {
    rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  } else {
    EndSolution(DialogResult::Cancel);
  }
  m_timer.Stop();
}

bool CGpsRoutinePage::IsConnectionLost() const {
  return (m_hadBase && !m_job.Setup().GetGnssSetup().GetGnssBasePoint()) || !rtkPortIsOpen(ActiveReceiver());
}

void CGpsRoutinePage::PollReceiverStatus() {
  if (m_polling) return;
  m_polling = true;
  const rtkReceiverError code = ReadReceiverStatusWithin(ActiveReceiver(), m_status, kStatusEvery);
  m_polling = false;
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  if (CheckRtkResult(code, true)) {
    m_readPolicy.Succeeded();
    m_lastStatusAt = platform::Clock::now();
    return ShowStatus();
  }
  if (m_giveUpRule == GiveUpRule::AfterSilence) return JudgeSilence();
  JudgeFailedRead(code);
}

void CGpsRoutinePage::JudgeSilence() {
  const auto silent = std::chrono::duration_cast<std::chrono::seconds>(platform::Clock::now() - m_lastStatusAt);
  if (silent > kLongestSilence) {
    StopUpdates();
    return CloseRoutine(DialogResult::Cancel);
  }
  // A status that is a moment late leaves the last one shown.
  if (silent >= kSilenceShown) ShowWaiting(static_cast<int>(silent.count()));
}

void CGpsRoutinePage::JudgeFailedRead(rtkReceiverError code) {
  const int busy = m_readPolicy.BusyCount();
  const int failures = m_readPolicy.FailureCount();
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      rtkCloseCom(ActiveReceiver());
      CloseRoutine(DialogResult::Cancel);
      break;
    case GnssReadPolicy::Step::ShowBusy:
      ShowWaiting(busy);
      break;
    case GnssReadPolicy::Step::ShowFailure:
      ShowWaiting(failures);
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
    case GnssReadPolicy::Step::GiveUpFailures: {
      const bool busyTooLong = code == rtkReceiverError::Busy;
      StopUpdates();
      rtkCloseCom(ActiveReceiver());
      MessageBoxById(busyTooLong ? kReceiverBusy : kNoStatus);
      CloseRoutine(DialogResult::Cancel);
      break;
    }
  }
}

void CGpsRoutinePage::RunGpsStatus() {
  StopUpdates();
  ShowWaiting(1);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  StartUpdates();
}

bool CGpsRoutinePage::ReadReceiverAntenna() {
  if (rtkGetReceiverAntenna(ActiveReceiver(), m_antenna) == rtkReceiverError::Ok) return true;
  m_antenna.InitData();
  return false;
}

bool CGpsRoutinePage::CheckAntennaIsSet() const {
  if (m_antenna.IsSet()) return true;
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  std::ignore = CheckRtkResult(m_antenna.GetLastError());
  return false;
}

bool CGpsRoutinePage::ApplyAntenna() {
  if (rtkCompareAntennas(ActiveReceiver(), m_antenna) == rtkReceiverError::Ok) return true;
  if (!CheckRtkResult(rtkSetReceiverAntenna(ActiveReceiver(), m_antenna))) return false;
  m_job.Setup().GetGnssSetup().m_roverAntenna = m_antenna;
  return true;
}

bool CGpsRoutinePage::ApplyAntennaAndVerify() {
  if (rtkCompareAntennas(ActiveReceiver(), m_antenna) == rtkReceiverError::Ok) return true;
  if (!ApplyAntenna()) return false;

  // The receiver takes a while to move its position to the new antenna.
  const LatLngHt before = m_status.m_position;
  {
    CCancelDialog progress;
    progress.SetNoCancel();
    progress.Create(LoadResourceString(kAntennaWaitTitle), LoadResourceString(kAntennaWaitText), true, 0,
                    kAntennaWaitSteps);
    for (int step = 0; step <= kAntennaWaitSteps; ++step) {
      progress.SetProgress(step);
      progress.PumpDialogMessages();
      Clock::Sleep(kAntennaWaitStep);
    }
    progress.Close();
  }
  for (int read = 0; read < kStatusReadsAfterAntenna; ++read) {
    if (IsConnectionLost()) {
      CloseRoutine(DialogResult::Cancel);
      return false;
    }
    if (CheckRtkResult(ReadReceiverStatus(ActiveReceiver(), m_status), true)) break;
  }
  if (IsConnectionLost()) {
    CloseRoutine(DialogResult::Cancel);
    return false;
  }
  if (IsGeodeticWithinTolerance(m_status.m_position, before, kAntennaTakenTolerance)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kAntennaNotApplied, MessageStyle::Error);
    return false;
  }
  return true;
}

}  // namespace corvane
