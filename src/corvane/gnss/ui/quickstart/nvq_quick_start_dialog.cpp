#include "corvane/gnss/ui/quickstart/nvq_quick_start_dialog.h"

#include <array>
#include <chrono>
#include <thread>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21432};
constexpr ControlId kPoint{4089};
constexpr ControlId kStartStop{4090};
constexpr ControlId kBusy{4091};
constexpr ControlId kAntennaName{3532};
constexpr ControlId kMeasureTo{3232};
constexpr ControlId kAntennaHeight{3194};
constexpr ControlId kAntennaButton{1473};
constexpr ControlId kStatusButton{1114};

constexpr TextId kStart{1121};
constexpr TextId kStop{1122};
constexpr TextId kClose{2812};
constexpr TextId kNoGeodeticPosition{1295};
constexpr TextId kChooseMeasureTo{6219};
constexpr TextId kStopQuickStart{3265};
constexpr TextId kAlreadyFailed{7093};
constexpr TextId kQuickStartFailed{7652};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kReceiverSilent{2290};

constexpr std::array kBusyFrames{IconId{20805}, IconId{20801}, IconId{20806}, IconId{20802},
                                 IconId{20807}, IconId{20803}, IconId{20808}, IconId{20804}};
constexpr IconId kConvergedIcon{20820};

constexpr std::chrono::milliseconds kPollInterval{1000};
constexpr std::chrono::milliseconds kBusyPeriod{250};
constexpr std::chrono::milliseconds kStatusRetry{50};
constexpr unsigned kStatusUpdates = 2;
constexpr unsigned kNoUpdates = 0;
/// Ticks in a row without data, and with other failures, after which the receiver is given up.
constexpr int kMostWaits = 10;
constexpr int kMostErrors = 45;
/// Without a precision check of its own, the service's position is taken as converged within this, in metres.
constexpr double kDefaultPrecision = 0.05;

/// The receiver's states of a quick start.
constexpr int kQuickStartRunning = 2;
constexpr int kQuickStartFailedState = 3;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

double PrecisionTolerance() {
  const GnssCriteria& criteria = GetSettings().m_gnssCriteria.nvq;
  return criteria.useHrms ? criteria.hrms : kDefaultPrecision;
}

}  // namespace

CNvqQuickStartDlg::CNvqQuickStartDlg(const JobHandle& job, Window* parent) : CDialogCE(kLayout, parent), m_job(job) {
  ShowCancelButtonOnly();
  OnClick(kStartStop, [this] { OnStartStop(); });
  OnClick(kAntennaButton, [this] {
    UpdateDataWithMode(true);
    std::ignore = EditAntenna();
  });
  OnSelect(kMeasureTo, [this] { OnMeasureToChanged(); });
  OnClick(kStatusButton, [this] { OnStatusButton(); });
  OnMessage(kMsgPreciseTick, [this] { OnTimerTick(); });
}

CNvqQuickStartDlg::~CNvqQuickStartDlg() {
  StopTimer();
}

void CNvqQuickStartDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& busy = Item<CSmallAnimatedIcon>(kBusy);
  for (const IconId frame : kBusyFrames) busy.AddFrameById(frame);
  ShowDlgItem(kBusy, false);
  SetDlgItemText(kStartStop, LoadResourceString(kStart));
  RefreshAntenna();
  LoadControls();
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
}

void CNvqQuickStartDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kStatusButton, m_statusButton);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  if (dx.IsSaving() && !dx.IsQuiet()) {
    const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
    if (!point || !point->HasGeodeticPosition()) {
      StopTimer();
      MessageBoxTextType(FormatResourceStringValue(kNoGeodeticPosition, m_pointName), MessageStyle::Error);
      // Without the receiver's update thread or a timer the status is not polled: the status button stands still for
      // the surveyor to see, and the quick start does not move on by itself.
      std::ignore = StartTimer();
      dx.Fail();
    }
  }
  DDX_ComboItemData(dx, kMeasureTo, m_antenna.m_measureToIndex);
  if (!dx.IsSaving()) {
    // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
    // offset, fails the exchange with its message.
    std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
    return;
  }
  if (!dx.IsQuiet() && m_antenna.m_measureToIndex < 0) {
    StopTimer();
    MessageBoxByIdType(kChooseMeasureTo, MessageStyle::Error);
    // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
    // surveyor to see, and the quick start does not move on by itself.
    std::ignore = StartTimer();
    dx.Fail();
  }
  if (!m_antenna.IsManual()) rtkGetAntennaParameters(m_antenna);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  if (!dx.IsQuiet() && !m_antenna.IsSet()) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(rtkReceiverError::AntennaNotSet);
    dx.Fail();
  }
}

bool CNvqQuickStartDlg::StartTimer() {
  if (m_timer.IsRunning()) return true;
  const ReceiverHandle receiver = ActiveReceiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return false;
  rtkChangeAsyncUpdateDataToUpdate(receiver, kStatusUpdates);
  m_status.InitData();
  return m_timer.Start(this, kPollInterval) != 0;
}

void CNvqQuickStartDlg::StopTimer() {
  if (!m_timer.IsRunning()) return;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) rtkChangeAsyncUpdateDataToUpdate(receiver, kNoUpdates);
  m_timer.Stop();
}

void CNvqQuickStartDlg::CloseWithResult(DialogResult result) {
  StopTimer();
  CloseDialog(result);
}

bool CNvqQuickStartDlg::QueryCancel() {
  if (m_step != Step::Running) return true;
  StopTimer();
  const bool stop =
      MessageBoxByIdType(kStopQuickStart, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
  return stop && CancelQuickStart();
}

void CNvqQuickStartDlg::RefreshAntenna() {
  rtkLoadMeasureToList(&Item<CCustomComboBox>(kMeasureTo), m_antenna, false);
  SetDlgItemText(kAntennaName, m_antenna.m_name);
}

bool CNvqQuickStartDlg::EditAntenna() {
  StopTimer();
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  const bool changed = dialog.DoModal() == DialogResult::Ok;
  if (changed) dialog.GetAntenna(m_antenna);
  RefreshAntenna();
  LoadControls();
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
  return changed;
}

void CNvqQuickStartDlg::OnMeasureToChanged() {
  const CAntenna previous = m_antenna;
  int index = m_antenna.m_measureToIndex;
  CDataExchange dx(*this, true);
  DDX_ComboItemData(dx, kMeasureTo, index);
  if (!m_antenna.IsManual() || index == previous.m_measureToIndex) {
    m_antenna.m_measureToIndex = index;
    return;
  }
  // A manual antenna's height depends on where it is measured to, so the surveyor measures it again.
  m_antenna.m_measureToIndex = index;
  rtkGetAntennaParameters(m_antenna);
  if (EditAntenna()) return;
  m_antenna = previous;
  RefreshAntenna();
  LoadControls();
}

void CNvqQuickStartDlg::OnStartStop() {
  switch (m_step) {
    case Step::Converged:
      CloseWithResult(DialogResult::Ok);
      return;
    case Step::Running:
      std::ignore = CancelQuickStart();
      return;
    case Step::Idle:
      if (StartQuickStart()) ShowStep(Step::Running);
      return;
  }
}

bool CNvqQuickStartDlg::StartQuickStart() {
  if (!UpdateData()) return false;
  // The receiver is asked itself, with the status updates paused: their cache, emptied when they were turned on, may
  // not yet hold a status if Start is tapped as soon as the dialog opens.
  StopTimer();
  const bool started = StartQuickStartAtPoint();
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
  return started;
}

bool CNvqQuickStartDlg::StartQuickStartAtPoint() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (!CheckRtkResult(rtkReturnReceiverStatus(receiver, m_status))) return false;
  if (m_status.m_nvqState == kQuickStartFailedState) {
    MessageBoxById(kAlreadyFailed);
    return false;
  }
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (!point) return false;
  const CLocation at = point->GetGeodeticPosition();
  return CheckRtkResult(rtkStartNvqQuickStart(receiver, at.x, at.y, at.z, m_antenna));
}

bool CNvqQuickStartDlg::CancelQuickStart() {
  if (!CheckRtkResult(rtkCancelNvqQuickStart(ActiveReceiver()))) return false;
  ShowStep(Step::Idle);
  return true;
}

void CNvqQuickStartDlg::ShowStep(Step step) {
  m_step = step;
  auto& busy = Item<CSmallAnimatedIcon>(kBusy);
  const bool idle = step == Step::Idle;
  for (const ControlId input : {kPoint, kMeasureTo, kAntennaHeight, kAntennaButton}) EnableDlgItem(input, idle);
  switch (step) {
    case Step::Idle:
      SetDlgItemText(kStartStop, LoadResourceString(kStart));
      std::ignore = busy.Stop(1);
      ShowDlgItem(kBusy, false);
      m_converged = false;
      m_goodPrecisionCount = 0;
      break;
    case Step::Running:
      SetDlgItemText(kStartStop, LoadResourceString(kStop));
      ShowDlgItem(kBusy);
      std::ignore = busy.Start(kBusyPeriod);
      m_converged = false;
      m_goodPrecisionCount = 0;
      break;
    case Step::Converged:
      SetDlgItemText(kStartStop, LoadResourceString(kClose));
      std::ignore = busy.Stop(1);
      busy.LoadCachedIcon(kConvergedIcon);
      break;
  }
}

void CNvqQuickStartDlg::OnTimerTick() {
  const ReceiverHandle receiver = ActiveReceiver();
  const std::uint32_t start = GetTickCountNoWrap();
  for (;;) {
    const rtkReceiverError result = rtkReturnReceiverStatus(receiver, m_status);
    if (result != rtkReceiverError::Ok && m_status.m_error == rtkReceiverError::Ok) m_status.m_error = result;
    if (m_status.m_error == rtkReceiverError::Ok ||
        GetTickCountNoWrap() - start >= static_cast<std::uint32_t>(kPollInterval.count())) {
      break;
    }
    std::this_thread::sleep_for(kStatusRetry);
  }
  if (!CheckStatusResult()) return;
  if (m_step == Step::Running) FollowConvergence();
}

bool CNvqQuickStartDlg::CheckStatusResult() {
  const rtkReceiverError code = m_status.m_error;
  if (code == rtkReceiverError::Ok) {
    m_waitCount = m_errorCount = 0;
    m_statusButton.Update(m_status, GnssCriteriaMode::CorrectionService);
    return true;
  }
  const ReceiverHandle receiver = ActiveReceiver();
  const auto giveUp = [&](TextId message) {
    StopTimer();
    if (message) MessageBoxByIdType(message, MessageStyle::Error);
    rtkCloseCom(receiver);
    CloseWithResult(DialogResult::Cancel);
  };
  if (code == rtkReceiverError::Cancelled) {
    giveUp({});
  } else if (code == rtkReceiverError::Busy) {
    if (m_waitCount < kMostWaits) {
      m_statusButton.ShowWaiting(m_waitCount++);
    } else {
      giveUp(kReceiverBusy);
    }
  } else if (m_errorCount >= kMostErrors) {
    giveUp(kReceiverSilent);
  } else {
    m_waitCount = 0;
    m_statusButton.ShowWaiting(m_errorCount++);
  }
  return false;
}

void CNvqQuickStartDlg::OnStatusButton() {
  StopTimer();
  m_statusButton.ShowWaiting(1);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
}

void CNvqQuickStartDlg::FollowConvergence() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (m_status.m_nvqState == kQuickStartRunning) {
    if (m_converged) {
      if (CheckRtkResult(rtkStopNvqQuickStart(receiver))) {
        ShowStep(Step::Converged);
        PlayFeedbackSound(FeedbackSound::Success);
      }
      return;
    }
    const double precision = m_status.m_horizontalPrecision;
    if (precision > 0 && precision < PrecisionTolerance()) {
      m_converged = ++m_goodPrecisionCount > kConvergedPolls;
    } else if (m_goodPrecisionCount > 0) {
      --m_goodPrecisionCount;
    }
    return;
  }
  if (m_status.m_nvqState != kQuickStartFailedState) return;
  if (!CheckRtkResult(rtkCancelNvqQuickStart(receiver))) return;
  PlayFeedbackSound(FeedbackSound::Error);
  ShowStep(Step::Idle);
  StopTimer();
  MessageBoxByIdType(kQuickStartFailed, MessageStyle::Error);
  // Without the receiver's update thread or a timer the status is not polled: the status button stands still for the
  // surveyor to see, and the quick start does not move on by itself.
  std::ignore = StartTimer();
}

}  // namespace corvane
