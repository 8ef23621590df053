#include "corvane/stakeout/ui/wizard/staking_wizard_pages.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/frame/application.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kTarget{2953};
constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenith{880};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kMeasure{606};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kStatus{1107};
constexpr ControlId kLight{33373};

constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoDistance{3090};
constexpr TextId kNoStatus{2378};
constexpr IconId kLightOn{190};
constexpr IconId kLightSteady{1778};
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr double kSameHeight = 0.001;
constexpr auto kTrackingPeriod = std::chrono::milliseconds(100);
constexpr std::uint32_t kBlinkHalf = 500;

const QString kNoValue = QStringLiteral("---");

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

bool ManualUpdating() {
  return GetSettings().m_stake.manualUpdating;
}

bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

}  // namespace

CGunStakingWizardPage::CGunStakingWizardPage(DialogId layout) : CWizardCEPage(layout) {
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
}

CGunStakingWizardPage::~CGunStakingWizardPage() = default;

void CGunStakingWizardPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  if (m_useTargetControl && (dx.IsSaving() || !m_holdTargetExchange)) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
  DDX_Text(dx, kHorizontalAngle, m_horizontalAngle);
  DDX_Text(dx, kZenith, m_zenith);
  DDX_Text(dx, kSlopeDistance, m_slopeDistance);
}

void CGunStakingWizardPage::FormatShotValues() {
  const CShotData& shot = GetShotRecord();
  if (!HasDistance(shot)) {
    m_horizontalAngle = m_zenith = m_slopeDistance = kNoValue;
    return;
  }
  m_horizontalAngle = FormatAngleDefault(shot.m_reducedHorizontalAngle);
  m_zenith = FormatAngleDefault(shot.m_reducedZenithAngle);
  m_slopeDistance = FormatOffsetDistance(shot.m_reducedSlopeDistance);
}

void CGunStakingWizardPage::ShowShotValues() {
  SetDlgItemText(kHorizontalAngle, m_horizontalAngle);
  SetDlgItemText(kSlopeDistance, m_slopeDistance);
  SetDlgItemText(kZenith, m_zenith);
}

void CGunStakingWizardPage::ComputeMeasuredLocation(CLocation& location, const CShotData& shot) {
  const std::optional<StakeStation> station = GetStakeStation();
  location = station ? LocateShotRod(*station, shot) : CLocation::InitNull();
}

void CGunStakingWizardPage::RememberTargetHeight() {
  m_targetHeightAtShot = Setup().GetTargetHeight();
}

bool CGunStakingWizardPage::CheckTargetHeight() {
  const double now = Setup().GetTargetHeight();
  if (!m_useTargetControl || !IsSet(m_targetHeightAtShot) || std::abs(now - m_targetHeightAtShot) <= kSameHeight) {
    return true;
  }
  MessageBoxById(kTargetHeightChanged);
  GetShotRecord().Invalidate();
  ComputeMeasuredLocation(GetMeasuredLocation(), GetShotRecord());
  OnShotTaken();
  return false;
}

void CGunStakingWizardPage::ClearShot() {
  GetShotRecord().Invalidate();
  FormatShotValues();
  ShowShotValues();
  OnShotCleared();
}

void CGunStakingWizardPage::TakeShotIn(const CShotData& shot) {
  GetShotRecord() = shot;
  ComputeMeasuredLocation(GetMeasuredLocation(), GetShotRecord());
  FormatShotValues();
  ShowShotValues();
  OnShotTaken();
  RememberTargetHeight();
}

void CGunStakingWizardPage::OnMeasure() {
  const CWaitCursor wait;
  if (!UpdateData()) return;
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, GetNextFreePointName({}))) return;
  if (!HasDistance(shot)) {
    MessageBoxById(kNoDistance);
    return;
  }
  TakeShotIn(shot);
}

void CGunStakingWizardPage::ShowEdmMode() {
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  if (m_edmButton.IsWindow()) m_edmButton.SetMode(m_edmMode);
}

bool CGunStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CanActivatePage(forward)) return false;
  SetAppWindow();
  if (!m_registered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  m_registered = true;
  const double now = Setup().GetTargetHeight();
  const bool heightChanged = IsSet(m_targetHeightAtShot) && std::abs(now - m_targetHeightAtShot) >= kSameHeight;
  if (forward || heightChanged) {
    if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
      std::ignore = iSetToFastEdmMode(iGetInstrument());
    }
    ShowEdmMode();
    ClearShot();
  }
  return true;
}

PageChoice CGunStakingWizardPage::OnWizardNext() {
  if (!UpdateData() || !CheckTargetHeight() || !CanFinishPage()) return kStayOnPage;
  return CWizardCEPage::OnWizardNext();
}

PageChoice CGunStakingWizardPage::OnWizardBack() {
  if (m_useTargetControl && !m_holdTargetExchange) std::ignore = UpdateDataWithMode(false);
  return CWizardCEPage::OnWizardBack();
}

void CGunStakingWizardPage::OnLeave() {
  if (std::exchange(m_registered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
  CWizardCEPage::OnLeave();
}

void CGunStakingWizardPage::OnDestroy() {
  if (std::exchange(m_registered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
  CWizardCEPage::OnDestroy();
}

void CGunStakingWizardPage::OnSuspendMessage() {
  StopUpdates();
}

void CGunStakingWizardPage::OnResumeMessage() {
  ShowEdmMode();
  StartUpdates();
}

bool CGunStakingWizardPage::CanCloseAll(bool opening) {
  opening ? OnSuspendMessage() : OnResumeMessage();
  return CWizardCEPage::CanCloseAll(opening);
}

void CGunStakingWizardPage::OnEdmModeChosen(const CEdmMode& mode) {
  StopUpdates();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  m_edmButton.SetMode(m_edmMode);
  StartUpdates();
}

bool CGunStakingWizardPage::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && m_useTargetControl && !m_holdTargetExchange) {
    m_targetRow.UpdateData(false);
  }
  return false;
}

// The robotic page.

CRemoteStakingWizardPage::CRemoteStakingWizardPage(DialogId layout) : CGunStakingWizardPage(layout) {
  m_useTargetControl = false;
  OnMessage(kMsgSettingsChanged, [this] {
    UpdateTrackingLight(false);
    ShowStatus({});
    return true;
  });
}

void CRemoteStakingWizardPage::ShowStatus(const QString& text) {
  m_status = text;
  SetDlgItemText(kStatus, m_status);
}

void CRemoteStakingWizardPage::UpdateTrackingLight(bool blinking) {
  auto* light = dynamic_cast<framework::CSmallIcon*>(GetDlgItem(kLight));
  if (!light) return;
  light->SetHideIcon(ManualUpdating());
  light->LoadCachedIcon(blinking && GetTickCountNoWrap() % 1000 < kBlinkHalf ? kLightOn : kLightSteady);
}

void CRemoteStakingWizardPage::ResetStatus() {
  ShowStatus({});
}

void CRemoteStakingWizardPage::StartUpdates() {
  if (ManualUpdating()) {
    if (m_toggleMeasureButton) ShowDlgItem(kMeasure, true);
    EnableDlgItem(kMeasure, true);
    ShowStatus({});
    ShowDlgItem(kLight, false);
    CCorvaneApp::StartDistanceMeter();
    return;
  }
  ShowDlgItem(kMeasure, false);
  EnableDlgItem(kMeasure, false);
  if (m_timer.IsRunning()) return;
  const QString status = iGetStatus(iGetInstrument());
  ShowStatus(status.isEmpty() ? LoadResourceString(kNoStatus) : status);
  ShowDlgItem(kLight, true);
  std::ignore = CCorvaneApp::StartContinuousShot(kShotEverything, 0, true);
  m_timer.Start(this, kTrackingPeriod);
}

void CRemoteStakingWizardPage::StopUpdates() {
  if (ManualUpdating()) {
    CCorvaneApp::ScheduleDistanceMeterStop();
  } else {
    m_timer.Stop();
    const CWaitCursor wait;
    CCorvaneApp::CancelAsyncOperation(true);
  }
  UpdateTrackingLight(false);
}

void CRemoteStakingWizardPage::OnTrackingTimer() {
  const InstrumentHandle instrument = iGetInstrument();
  if (iWaitingForAsyncOp(instrument)) return;
  if (!ManualUpdating()) {
    const StatusTexts texts = iGetStatusContinuous(instrument);
    ShowStatus(texts.m_status.isEmpty() ? LoadResourceString(kNoStatus) : texts.m_status);
  }
  CShotData shot(kShotEverything);
  if (CCorvaneApp::GetShotDataContinuous(shot) && HasDistance(shot)) {
    CLocation location;
    ComputeMeasuredLocation(location, shot);
    OnTrackingPosition(location, shot);
    RememberTargetHeight();
    UpdateTrackingLight(true);
    // TODO(gnss): feed the GNSS assist with the locked prism's position while a GNSS survey runs.
  } else {
    UpdateTrackingLight(false);
  }
  const InstError error = iGetLastError(instrument);
  if (error != InstError::LinkLost && error != InstError::PortNotOpen) return;
  StopUpdates();
  if (ReconnectRoboticInstrument()) return StartUpdates();
  if (CWizardCE* wizard = GetWizard()) {
    wizard->CloseDialog(DialogResult::Cancel);
  } else {
    CloseDialog(DialogResult::Cancel);
  }
  PlayFeedbackSound(FeedbackSound::Error);
}

void CRemoteStakingWizardPage::OnMeasure() {
  StopUpdates();
  {
    const CWaitCursor wait;
    if (UpdateData()) {
      ShowStatus({});
      UpdateTrackingLight(false);
      CShotData shot;
      if (MeasureRoboticShot(shot)) TakeShotIn(shot);
    }
  }
  StartUpdates();
}

bool CRemoteStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CGunStakingWizardPage::IsPageAvailable(forward)) return false;
  StartUpdates();
  UpdateTrackingLight(false);
  return true;
}

PageChoice CRemoteStakingWizardPage::OnWizardNext() {
  StopUpdates();
  const PageChoice choice = CGunStakingWizardPage::OnWizardNext();
  if (choice.stay) StartUpdates();
  return choice;
}

PageChoice CRemoteStakingWizardPage::OnWizardBack() {
  StopUpdates();
  const PageChoice choice = CGunStakingWizardPage::OnWizardBack();
  if (choice.stay) StartUpdates();
  return choice;
}

void CRemoteStakingWizardPage::OnSuspendMessage() {
  StopUpdates();
  CGunStakingWizardPage::OnSuspendMessage();
}

void CRemoteStakingWizardPage::OnResumeMessage() {
  StartUpdates();
  CGunStakingWizardPage::OnResumeMessage();
}

void CRemoteStakingWizardPage::OnDestroy() {
  StopUpdates();
  CGunStakingWizardPage::OnDestroy();
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
}

}  // namespace corvane
