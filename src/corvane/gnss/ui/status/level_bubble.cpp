/*
 * Polls the receiver four times a second for position and status, and passes the tilt to the
 * bubble control and the status to the button. Opening the status dialog or the calibration stops
 * the timer first and starts it again afterwards, so the polling never runs beneath another modal
 * screen. The ways out handled here, by button, key or closed port, go through CloseWith, which
 * hands the records back and releases the update thread. The two free functions at the end check
 * that the receiver has a bubble before they open the dialog.
 */
#include "corvane/gnss/ui/status/level_bubble.h"

#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/level_bubble_calib.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{4074};
constexpr ControlId kBubble{1110};
constexpr ControlId kStatusButton{1114};
constexpr ControlId kAccept{1172};
constexpr ControlId kCalibrate{2588};
constexpr ControlId kSmallBubble{1196};
constexpr ControlId kText{1199};
constexpr ControlId kSecondText{1200};

constexpr TextId kNoSuchFunction{5499};

/// The receiver's own key that accepts, besides Enter.
constexpr VirtualKey kAcceptKey = static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + 12);
constexpr int kInfoReadTries = 3;

bool HasLevelBubble() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

}  // namespace

CCvLevelBubble::CCvLevelBubble(bool measureMode, CRtkStatusOutputData* callerStatus,
                               CRtkPositionOutputData* callerPosition, Window* parent)
    : CDialogCE(kLayout, parent),
      m_bMeasureMode(measureMode),
      m_pCallerStatus(callerStatus),
      m_pCallerPosition(callerPosition) {
  SetCloseWithOthers(false);
  ShowCancelButton();
  // Working on copies keeps the caller's records unchanged while the dialog is open; CloseWith
  // writes them back.
  if (callerStatus) m_status = *callerStatus;
  if (callerPosition) m_position = *callerPosition;
  OnMessage(kMsgPreciseTick, [this] { OnTimerTick(); });
  OnClick(kAccept, [this] { OnOK(); });
  OnClick(kStatusButton, [this] { OnGpsStatus(); });
  OnClick(kCalibrate, [this] { OnCalibrate(); });
}

CCvLevelBubble::~CCvLevelBubble() = default;

void CCvLevelBubble::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kBubble, m_bubble);
  DDX_Control(dx, kStatusButton, m_btnStatus);
  DDX_Text(dx, kText, m_strText);
  // Both text fields are bound to the same string, so whichever one is visible shows the same
  // line.
  DDX_Text(dx, kSecondText, m_strText);
}

void CCvLevelBubble::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(kText);
  // Accepting and calibrating exclude each other: a measurement gets the first button, the menu
  // the second.
  ShowDlgItem(kAccept, m_bMeasureMode);
  ShowDlgItem(kCalibrate, !m_bMeasureMode);
  ShowDlgItems({kSmallBubble, kSecondText}, false);
}

void CCvLevelBubble::OnDialogShown() {
  {
    const CWaitCursor wait;
    PaintNow();
    CRtkReceiverInfo info;
    std::ignore = rtkGetReceiverInfo(ActiveReceiver(), info);
  }
  const ReceiverHandle receiver = ActiveReceiver();
  // Unlike the tabs of the status dialog, this screen stays open without the update thread; only
  // the request for status data is left out.
  if (rtkIsAsyncUpdateThreadRunning(receiver)) {
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::Status));
  }
  m_timer.Start(this, kRefreshEvery);
  UpdateData(false);
}

void CCvLevelBubble::OnTimerTick() {
  const ReceiverHandle receiver = ActiveReceiver();
  // If switching the bubble on again after a calibration failed, the flag is false and each tick
  // tries once more until the call succeeds.
  if (!m_bBubbleOn) m_bBubbleOn = rtkToggleElectronLevelBubble(receiver, true);
  const rtkReceiverError read = rtkReturnGpsPosition(receiver, m_position);
  if (read == rtkReceiverError::NoIdentity) {
    m_btnStatus.ShowWaiting(1);
    // Only a missing identity clears the tilts. Other read errors leave the last ones in place, so
    // a single failed read does not make them jump.
    m_dTiltX = m_dTiltY = kUnset;
  } else if (read == rtkReceiverError::Ok) {
    ShowTilt();
  }
  // A new record for each tick, so that nothing of the previous status carries over when this read
  // fails.
  CRtkStatusOutputData status;
  std::ignore = rtkReturnReceiverStatus(receiver, status);
  m_btnStatus.Update(status, GnssCriteriaMode::Topo);
  m_bubble.Refresh();
  // Comes last because ShowTilt has only changed the string; this call brings it to the text
  // field.
  UpdateData(false);
}

void CCvLevelBubble::ShowTilt() {
  // The display writes the line under it: the receiver's word on its calibration while level, else a request to
  // level the pole. Without both tilts it shows the vial alone.
  const bool shown = m_bubble.SetPoleTilt(m_position.m_tilt, {.text = &m_strText, .label = GetDlgItem(kText)});
  m_bubble.ShowBubble(shown);
  if (!shown) return;
  // Read back from the control rather than from the position, so that the getters report what is
  // on display.
  m_dTiltX = m_bubble.GetTiltX();
  m_dTiltY = m_bubble.GetTiltY();
}

void CCvLevelBubble::OnGpsStatus() {
  m_timer.Stop();
  m_btnStatus.ShowWaiting(1);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
  // The connection may have ended while the status dialog was open. Starting the timer again would
  // then poll a closed port, so the screen closes as cancelled instead.
  if (!rtkPortIsOpen(ActiveReceiver())) return CloseWith(DialogResult::Cancel);
  m_timer.Start(this, kRefreshEvery);
}

void CCvLevelBubble::OnCalibrate() {
  m_timer.Stop();
  const ReceiverHandle receiver = ActiveReceiver();
  int ageLimit = 0;
  int age = 0;
  int method = 0;
  int fourth = 0;
  bool read = false;
  {
    const CWaitCursor wait;
    // Stops at the first success. After three failures the calibration does not open, and the
    // dialog goes on polling as before.
    for (int attempt = 0; attempt < kInfoReadTries && !read; ++attempt) {
      read = rtkElectronicLevelBubbleGetInfo(receiver, ageLimit, age, method, fourth);
    }
  }
  if (read) {
    CLevelBubbleCalib calibration(ageLimit, age, method, fourth, this);
    (void)calibration.DoModal();  // the screen keeps or drops its own work either way
    const CWaitCursor wait;
    // Runs whatever the calibration returned, and keeps the outcome so that OnTimerTick can try
    // again if it failed.
    m_bBubbleOn = rtkToggleElectronLevelBubble(receiver, true);
  }
  m_timer.Start(this, kRefreshEvery);
}

bool CCvLevelBubble::PreTranslateMessage(const KeyEvent& key) {
  // These keys close with Ok in both modes, even when the accept button is hidden.
  if (key.IsPress(VirtualKey::Enter) || key.IsPress(kAcceptKey)) {
    CloseWith(DialogResult::Ok);
    return false;
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CCvLevelBubble::OnOK() {
  CloseWith(DialogResult::Ok);
}

void CCvLevelBubble::OnCancel() {
  CloseWith(DialogResult::Cancel);
}

// Stops the timer first, so that no tick changes the records while they are copied. The copies are
// made on cancel too, so a caller has to go by the dialog result and not by whether its position
// changed. They are complete before the dialog closes and the caller's DoModal returns.
void CCvLevelBubble::CloseWith(DialogResult result) {
  m_timer.Stop();
  if (m_pCallerPosition) *m_pCallerPosition = m_position;
  if (m_pCallerStatus) *m_pCallerStatus = m_status;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) {
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::None));
  }
  CloseDialog(result);
}

DialogResult RunLevelBubbleForMeasurement(const CRtkStatusOutputData& status, CRtkPositionOutputData& position) {
  // Ok lets the measurement go on as if the surveyor had accepted; the position is left untouched.
  if (!HasLevelBubble()) return DialogResult::Ok;
  // The status is const, so the dialog writes back into this copy and only the position reaches
  // the caller. It is declared before the dialog and therefore outlives it.
  CRtkStatusOutputData copy = status;
  CCvLevelBubble bubble(true, &copy, &position);
  return bubble.DoModal();
}

void RunLevelBubble() {
  if (!HasLevelBubble()) {
    MessageBoxByIdType(kNoSuchFunction, MessageStyle::Error);
    return;
  }
  // With null records the dialog starts from its own empty ones and copies nothing back on
  // closing.
  CCvLevelBubble bubble(false, nullptr, nullptr);
  (void)bubble.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
