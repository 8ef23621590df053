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

constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoDistance{3090};
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr double kSameHeight = 0.001;
constexpr auto kTrackingPeriod = std::chrono::milliseconds(100);

const QString kNoValue = QStringLiteral("---");

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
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

CRemoteStakingWizardPage::CRemoteStakingWizardPage(DialogId layout)
    : CGunStakingWizardPage(layout),
      m_tracking(*this, kTrackingPeriod, [this](const CLocation& rod, const CShotData& shot) {
        OnTrackingPosition(rod, shot);
        RememberTargetHeight();
      }) {
  m_useTargetControl = false;
  OnMessage(kMsgSettingsChanged, [this] {
    m_tracking.ShowLight(false);
    m_tracking.ShowStatus({});
    return true;
  });
}

void CRemoteStakingWizardPage::ResetStatus() {
  m_tracking.ShowStatus({});
}

void CRemoteStakingWizardPage::StartUpdates() {
  m_tracking.m_ownsMeasureButton = m_toggleMeasureButton;
  m_tracking.Start();
}

void CRemoteStakingWizardPage::StopUpdates() {
  const CWaitCursor wait;
  m_tracking.Stop();
}

void CRemoteStakingWizardPage::OnTrackingTimer() {
  m_tracking.Tick();
}

void CRemoteStakingWizardPage::OnMeasure() {
  StopUpdates();
  {
    const CWaitCursor wait;
    if (UpdateData()) {
      m_tracking.ShowStatus({});
      m_tracking.ShowLight(false);
      CShotData shot;
      if (MeasureRoboticShot(shot)) TakeShotIn(shot);
    }
  }
  StartUpdates();
}

bool CRemoteStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CGunStakingWizardPage::IsPageAvailable(forward)) return false;
  StartUpdates();
  m_tracking.ShowLight(false);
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
