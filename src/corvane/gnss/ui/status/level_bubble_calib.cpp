/*
 * Shows how long the receiver's level bubble calibration stays valid, and lets the surveyor change
 * the age limit or calibrate again. The readings passed to the constructor are the shared state:
 * ReadBubbleInfo overwrites them from the receiver and ShowCalibrationAge turns them into texts,
 * so the two run in that order on a tick and after a change. OnSetAgeLimit and OnCalibrate take
 * the input with UpdateData first, stop the updates while they work with the receiver and start
 * them again before they return. A successful calibration, by a single call or through
 * RunRotationCalibration, ends in ConfirmCalibration.
 */
#include "corvane/gnss/ui/status/level_bubble_calib.h"

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/status/gps_status_texts.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/clock.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1930};
constexpr ControlId kCalibrate{705};
constexpr ControlId kAgeState{2558};
constexpr ControlId kTimeLeft{2559};
constexpr ControlId kSetAgeLimit{729};
constexpr ControlId kWarning{2542};
constexpr ControlId kAgeLimit{2563};
constexpr ControlId kMethod{3636};
constexpr ControlId kRotationCommand{57329};
constexpr ControlId kAutoNullCommand{57330};

constexpr TextId kValid{7732};
constexpr TextId kExpired{7733};
constexpr TextId kDrifted{7734};
constexpr TextId kAutoNull{7961};
constexpr TextId kAutoNullDescription{7962};
constexpr TextId kRotation{7963};
constexpr TextId kRotationDescription{7964};
constexpr TextId kAutoNullPrompt{7967};
constexpr TextId kRotationPrompt{7965};
constexpr TextId kCalibrating{1369};
constexpr TextId kTurnThePole{7740};
constexpr TextId kFailed{7738};
constexpr TextId kCalibrated{7739};
constexpr TextId kWaitFor{6166};
constexpr TextId kLevelling{7741};

/// The method of a calibration made by turning the pole.
constexpr int kRotationMethod = 3;
/// From this fourth reading on, the surveyor is warned.
constexpr int kDriftWarningFrom = 30;
constexpr int kCalibratedStatus = 1;
// Both ends are allowed: 1 and 30 days are accepted, 0 and 31 are not.
constexpr int kLeastAgeLimit = 1;
constexpr int kGreatestAgeLimit = 30;

// A value other than these two ends the rotation as well and counts as failed.
enum class RotationStatus { Running = 0, Succeeded = 1 };

void SetBold(Window& dialog, ControlId id, bool bold) {
  // The cast gives null for a missing control and for one that is not a StaticText; nothing is
  // changed then.
  if (auto* text = dynamic_cast<StaticText*>(dialog.GetDlgItem(id))) text->SetBold(bold);
}

}  // namespace

// The age limit is held twice. ReadBubbleInfo overwrites m_nAgeLimitDays with the receiver's
// value, while m_nAgeLimitEdit belongs to the input field, so a tick does not touch what the
// surveyor is typing.
CLevelBubbleCalib::CLevelBubbleCalib(int ageLimitDays, int calibrationAgeMinutes, int calibrationMethod,
                                     int fourthReading, Window* parent)
    : CDialogCE(kLayout, parent),
      m_nAgeLimitDays(ageLimitDays),
      m_nCalibAgeMinutes(calibrationAgeMinutes),
      m_nCalibMethod(calibrationMethod),
      m_nFourthReading(fourthReading),
      m_nAgeLimitEdit(ageLimitDays) {
  SetCloseWithOthers(false);
  ShowCloseButton();
  OnMessage(kMsgPreciseTick, [this] {
    ReadBubbleInfo();
    ShowCalibrationAge(false);
  });
  OnClick(kRotationCommand, [this] { m_bRotation = true; });
  OnClick(kAutoNullCommand, [this] { m_bRotation = false; });
  OnClick(kSetAgeLimit, [this] { OnSetAgeLimit(); });
  OnClick(kCalibrate, [this] { OnCalibrate(); });
}

void CLevelBubbleCalib::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMethod, m_btnMethod);
  DDX_Text(dx, kTimeLeft, m_strTimeLeft);
  DDX_TextInt(dx, kAgeLimit, m_nAgeLimitEdit);
  // A number out of range makes UpdateData(true) fail, and both button handlers then return before
  // the receiver is told anything.
  DDV_MinMaxInt(dx, m_nAgeLimitEdit, kLeastAgeLimit, kGreatestAgeLimit);
}

void CLevelBubbleCalib::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_btnMethod.AddItem(kAutoNullCommand, LoadResourceString(kAutoNull), LoadResourceString(kAutoNullDescription));
  m_btnMethod.AddItem(kRotationCommand, LoadResourceString(kRotation), LoadResourceString(kRotationDescription));
  ShowCalibrationAge(false);
  // Method 3 preselects turning the pole, and other numbers the automatic null method. The flag
  // also decides which way OnCalibrate goes until a menu item is chosen.
  m_bRotation = m_nCalibMethod == kRotationMethod;
  m_btnMethod.SelectItem(m_bRotation ? kRotationCommand : kAutoNullCommand);
  const bool calibrated = rtkGetElectronicLevelBubbleCalibStatus(ActiveReceiver()) == kCalibratedStatus;
  ShowDlgItem(kSetAgeLimit, calibrated);
  EnableDlgItem(kSetAgeLimit, calibrated);
  StartUpdates();
  UpdateData(false);
}

void CLevelBubbleCalib::StartUpdates() {
  m_timer.Start(this, kRefreshEvery);
}

void CLevelBubbleCalib::StopUpdates() {
  m_timer.Stop();
}

void CLevelBubbleCalib::ReadBubbleInfo() {
  std::ignore = rtkElectronicLevelBubbleGetInfo(ActiveReceiver(), m_nAgeLimitDays, m_nCalibAgeMinutes, m_nCalibMethod,
                                                m_nFourthReading);
}

// With bold set, the remaining time stands out even while the calibration is valid, which marks a
// value that has just been changed. The tick passes false, so the emphasis goes again after a
// minute unless the calibration has expired.
void CLevelBubbleCalib::ShowCalibrationAge(bool bold) {
  const CalibrationAge age = DescribeCalibrationAge(m_nAgeLimitDays, m_nCalibAgeMinutes);
  SetBold(*this, kAgeState, age.expired);
  SetBold(*this, kTimeLeft, age.expired || bold);
  SetDlgItemText(kAgeState, age.expired ? kExpired : kValid);
  // The text goes into the member and, at the end, straight into the control. Without the member a
  // later UpdateData(false) would bring back the old text; calling UpdateData(false) here instead
  // would overwrite a half-typed age limit on a tick.
  m_strTimeLeft = age.text;
  // Independent of the age: a fourth reading of 29 hides the warning and 30 shows it, even when
  // the calibration is still valid.
  const bool drifted = m_nFourthReading >= kDriftWarningFrom;
  if (drifted) {
    RxLevelBubbleCalibStatus status{};
    std::ignore = rtkElectronicLevelBubbleCalibStatus(ActiveReceiver(), status);
    SetDlgItemText(kWarning, kDrifted);
  }
  SetBold(*this, kWarning, drifted);
  ShowDlgItem(kWarning, drifted);
  SetDlgItemText(kTimeLeft, m_strTimeLeft);
}

void CLevelBubbleCalib::OnSetAgeLimit() {
  if (!UpdateData(true)) return;
  {
    const CWaitCursor wait;
    StopUpdates();
    std::ignore =
        rtkElectronicLevelBubbleSetAgeLimit(ActiveReceiver(), m_nAgeLimitEdit);  // the age read back below shows it
    ReadBubbleInfo();
    ShowCalibrationAge(true);
  }
  PlayFeedbackSound(FeedbackSound::Success);
  UpdateData(false);
  StartUpdates();
}

void CLevelBubbleCalib::OnCalibrate() {
  // The age limit is checked before calibrating because ConfirmCalibration sends it to the
  // receiver after a success.
  if (!UpdateData(true)) return;
  // The rotation loop handles messages while it waits, so a running timer would let ReadBubbleInfo
  // query the receiver in the middle of a calibration. Each way out below therefore goes through
  // StartUpdates.
  StopUpdates();
  PlayFeedbackSound(FeedbackSound::SecondError);
  if (MessageBoxByIdType(m_bRotation ? kRotationPrompt : kAutoNullPrompt,
                         MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Cancel) {
    return StartUpdates();
  }
  PlayFeedbackSound(FeedbackSound::SecondError);
  bool calibrated = false;
  if (m_bRotation) {
    const CalibrationOutcome outcome = RunRotationCalibration();
    if (outcome == CalibrationOutcome::Cancelled) return StartUpdates();
    calibrated = outcome == CalibrationOutcome::Succeeded;
  } else {
    // Lives only to the end of this branch, so the wait dialog is gone before the result is shown.
    const CWaitDialog wait(FormatResourceStringValue(kWaitFor, LoadResourceString(kLevelling)));
    calibrated = rtkElectronicLevelBubbleAutoNullCalib(ActiveReceiver());
  }
  if (calibrated) {
    ConfirmCalibration();
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kFailed, MessageStyle::Error);
  }
  StartUpdates();
}

CLevelBubbleCalib::CalibrationOutcome CLevelBubbleCalib::RunRotationCalibration() {
  const ReceiverHandle receiver = ActiveReceiver();
  // A local object, so each return below destroys the progress dialog before OnCalibrate reports
  // the outcome.
  CCancelDialog progress(this);
  progress.Create(LoadResourceString(kCalibrating), LoadResourceString(kTurnThePole), false);
  if (!rtkElectronicLevelBubbleRotateCalib_Start(receiver)) return CalibrationOutcome::Failed;
  RotateCalibStatus status{};
  while (true) {
    QString text;
    // A status that cannot be read is treated like Running: the loop goes on until a final status
    // arrives or the surveyor closes the progress dialog.
    if (rtkElectronicLevelBubbleRotateCalib_GetStatus(receiver, text, status) &&
        static_cast<RotationStatus>(status) != RotationStatus::Running) {
      break;
    }
    // Checked after the status, so a calibration that has just finished keeps its result even if
    // the dialog was closed at the same moment.
    if (progress.PumpAndCheckClosed()) {
      std::ignore = rtkElectronicLevelBubbleRotateCalib_Abort(receiver);  // the calibration is abandoned
      return CalibrationOutcome::Cancelled;
    }
    PumpPendingMessages();
    Clock::Sleep(Clock::duration::zero());
  }
  // Running cannot get this far, so whatever is not Succeeded is a failure.
  return static_cast<RotationStatus>(status) == RotationStatus::Succeeded ? CalibrationOutcome::Succeeded
                                                                          : CalibrationOutcome::Failed;
}

// The limit is set before the readings are fetched, so the remaining time already reckons with it.
// The message comes last, when the dialog behind it shows the new state.
void CLevelBubbleCalib::ConfirmCalibration() {
  std::ignore =
      rtkElectronicLevelBubbleSetAgeLimit(ActiveReceiver(), m_nAgeLimitEdit);  // the age read back below shows it
  ReadBubbleInfo();
  ShowCalibrationAge(true);
  PlayFeedbackSound(FeedbackSound::Success);
  MessageBoxByIdType(kCalibrated, MessageStyle::Information);
  EnableDlgItem(kSetAgeLimit);
}

}  // namespace corvane
