#include "corvane/stakeout/ui/wizard/new_gun_staking_page.h"

#include <cmath>

#include "corvane/controls/action_dialog.h"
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
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kResultsLayout{20768};
constexpr DialogId kMeasurementsLayout{20767};
constexpr ControlId kTabs{489};
constexpr ControlId kTarget{2953};
constexpr ControlId kMeasure{606};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kIgnored{57330};

constexpr std::array<ControlId, CNewStakeGunResults::kTexts> kResultIds{
    ControlId{901}, ControlId{611}, ControlId{906}, ControlId{511}, ControlId{668}, ControlId{902}, ControlId{612}};
constexpr std::array<ControlId, CNewStakeGunMeas::kTexts> kMeasurementIds{
    ControlId{564}, ControlId{711}, ControlId{556}, ControlId{401}, ControlId{557}};
constexpr std::size_t kInOutCaption = 0;
constexpr std::size_t kCutFillCaption = 5;

constexpr TextId kResultsTitle{5406};
constexpr TextId kMeasurementsTitle{5433};
constexpr TextId kIn{2997};
constexpr TextId kCut{2276};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoDistance{3090};

constexpr double kSameHeight = 0.001;
constexpr auto kTrackingPeriod = std::chrono::milliseconds(200);
constexpr MessageId kMsgSettingsChanged{0x8002};

const QString kNoValue = QStringLiteral("---");

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

}  // namespace

// The tabs.

CNewStakeGunResults::CNewStakeGunResults() : CEasyTabPage(kResultsLayout) {
  Reset();
  m_texts[kInOutCaption] = LoadResourceString(kIn);
  m_texts[kCutFillCaption] = LoadResourceString(kCut) + ':';
}

void CNewStakeGunResults::Reset() {
  for (std::size_t i = 0; i < kTexts; ++i) {
    if (i != kInOutCaption && i != kCutFillCaption) m_texts.at(i) = kNoValue;
  }
}

void CNewStakeGunResults::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  for (std::size_t i = 0; i < kTexts; ++i) DDX_Text(dx, kResultIds.at(i), m_texts.at(i));
}

CNewStakeGunMeas::CNewStakeGunMeas() : CEasyTabPage(kMeasurementsLayout) {
  Reset();
}

void CNewStakeGunMeas::Reset() {
  m_texts.fill(kNoValue);
}

void CNewStakeGunMeas::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  for (std::size_t i = 0; i < kTexts; ++i) DDX_Text(dx, kMeasurementIds.at(i), m_texts.at(i));
}

// The conventional page.

CNewGunStakingWizardPage::CNewGunStakingWizardPage(DialogId layout) : CWizardCEPage(layout) {
  OnClick(kMeasure, [this] { Measure(); });
  OnClick(kIgnored, [] {});
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
}

CNewGunStakingWizardPage::~CNewGunStakingWizardPage() = default;

void CNewGunStakingWizardPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  if (m_targetControlActive) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
}

void CNewGunStakingWizardPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kResultsTitle), m_results);
  m_tabs.AddPage(LoadResourceString(kMeasurementsTitle), m_measurements);
  if (!m_targetControlActive) ShowDlgItem(kTarget, false);
  ShowValuesInTabs();
}

void CNewGunStakingWizardPage::ResetDisplays() {
  m_results.Reset();
  m_measurements.Reset();
  ShowValuesInTabs();
}

void CNewGunStakingWizardPage::ShowValuesInTabs() {
  if (m_results.IsWindow()) m_results.LoadControls();
  if (m_measurements.IsWindow()) m_measurements.LoadControls();
}

void CNewGunStakingWizardPage::FormatShotValues() {
  const CShotData& shot = GetShot();
  if (!HasDistance(shot)) {
    m_measurements.Reset();
    return;
  }
  m_measurements.m_texts = {FormatAngleDefault(shot.m_reducedHorizontalAngle),
                            FormatAngleDefault(shot.m_reducedZenithAngle),
                            FormatOffsetDistance(shot.m_reducedSlopeDistance),
                            FormatDistance(shot.m_horizontalDistance), FormatVerticalDistance(shot.m_verticalDistance)};
}

void CNewGunStakingWizardPage::ComputeMeasuredLocation(CLocation& location, const CShotData& shot) {
  const std::optional<StakeStation> station = GetStakeStation();
  location = station ? LocateShotRod(*station, shot) : CLocation::InitNull();
}

void CNewGunStakingWizardPage::RememberTargetHeight() {
  m_shotTargetHeight = Setup().GetTargetHeight();
}

bool CNewGunStakingWizardPage::CheckTargetHeight() {
  if (!m_targetControlActive) return true;
  const double now = Setup().GetTargetHeight();
  if (!IsSet(m_shotTargetHeight) || !IsSet(now) || std::abs(now - m_shotTargetHeight) <= kSameHeight) return true;
  MessageBoxById(kTargetHeightChanged);
  GetShot().Invalidate();
  ComputeMeasuredLocation(GetMeasuredLocation(), GetShot());
  OnMeasured();
  return false;
}

void CNewGunStakingWizardPage::ClearMeasurement() {
  GetShot().Invalidate();
  FormatShotValues();
  ShowValuesInTabs();
  RefreshDerived();
}

void CNewGunStakingWizardPage::TakeShot(const CShotData& shot) {
  GetShot() = shot;
  ComputeMeasuredLocation(GetMeasuredLocation(), GetShot());
  OnMeasured();
  RememberTargetHeight();
}

void CNewGunStakingWizardPage::Measure() {
  if (!UpdateData()) return;
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, GetNextFreePointName({}))) return;
  if (!HasDistance(shot)) {
    MessageBoxById(kNoDistance);
    return;
  }
  TakeShot(shot);
}

void CNewGunStakingWizardPage::ReadEdmMode() {
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  if (m_edmButton.IsWindow()) m_edmButton.SetMode(m_edmMode);
}

bool CNewGunStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CanEnter(forward)) return false;
  SetAppWindow();
  if (!m_measureKeyRegistered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  m_measureKeyRegistered = true;
  const double height = Setup().GetTargetHeight();
  const bool heightChanged =
      IsSet(m_shotTargetHeight) && IsSet(height) && std::abs(height - m_shotTargetHeight) >= kSameHeight;
  if (forward || heightChanged) {
    if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
      std::ignore = iSetToFastEdmMode(iGetInstrument());
    }
    ReadEdmMode();
    ClearMeasurement();
  }
  return true;
}

PageChoice CNewGunStakingWizardPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!CheckTargetHeight() || !ValidateNext()) return kStayOnPage;
  return kAdjacentPage;
}

PageChoice CNewGunStakingWizardPage::OnWizardBack() {
  if (m_targetControlActive) std::ignore = UpdateDataWithMode(false);
  return CWizardCEPage::OnWizardBack();
}

void CNewGunStakingWizardPage::RestoreEdmMode() {
  std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
}

void CNewGunStakingWizardPage::OnLeave() {
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
  RestoreEdmMode();
  CWizardCEPage::OnLeave();
}

void CNewGunStakingWizardPage::OnDestroy() {
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
  CWizardCEPage::OnDestroy();
}

void CNewGunStakingWizardPage::OnDialogComing() {
  StopTracking();
  RestoreEdmMode();
}

void CNewGunStakingWizardPage::OnDialogGone() {
  ReadEdmMode();
  StartTracking();
}

bool CNewGunStakingWizardPage::CanCloseAll(bool opening) {
  opening ? OnDialogComing() : OnDialogGone();
  return CWizardCEPage::CanCloseAll(opening);
}

bool CNewGunStakingWizardPage::QueryCancel() {
  StopTracking();
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  return CWizardCEPage::QueryCancel();
}

void CNewGunStakingWizardPage::OnEdmModeChosen(const CEdmMode& mode) {
  StopTracking();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  m_edmButton.SetMode(m_edmMode);
  StartTracking();
}

bool CNewGunStakingWizardPage::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && m_targetControlActive) {
    m_targetRow.UpdateData(false);
  }
  return false;
}

// The robotic page.

CNewRemoteStakingWizardPage::CNewRemoteStakingWizardPage(DialogId layout)
    : CNewGunStakingWizardPage(layout),
      m_tracking(*this, kTrackingPeriod, [this](const CLocation& rod, const CShotData& shot) {
        OnTrackedPosition(rod, shot);
        RememberTargetHeight();
      }) {
  m_targetControlActive = false;
  // With a distance meter that measures continuously, a tick without a shot means the prism is lost.
  m_tracking.m_onNoShot = [this] {
    if (!m_edmMode.m_fast) return;
    CShotData none;
    none.Invalidate();
    OnTrackedPosition(CLocation::InitNull(), none);
  };
  OnMessage(kMsgPreciseTick, [this] {
    TrackingTick();
    return true;
  });
  OnMessage(kMsgSettingsChanged, [this] {
    m_tracking.ShowLight(false);
    m_tracking.ShowStatus({});
    return true;
  });
}

void CNewRemoteStakingWizardPage::ResetPage() {
  CNewGunStakingWizardPage::ResetPage();
  m_tracking.ShowStatus({});
}

void CNewRemoteStakingWizardPage::StartTracking() {
  m_tracking.m_ownsMeasureButton = m_ownsMeasureButton;
  m_tracking.Start();
}

void CNewRemoteStakingWizardPage::StopTracking() {
  m_tracking.Stop();
}

void CNewRemoteStakingWizardPage::TrackingTick() {
  m_tracking.Tick();
}

void CNewRemoteStakingWizardPage::Measure() {
  StopTracking();
  if (UpdateData()) {
    m_tracking.ShowStatus({});
    m_tracking.ShowLight(false);
    CShotData shot;
    if (MeasureRoboticShot(shot)) TakeShot(shot);
  }
  StartTracking();
}

bool CNewRemoteStakingWizardPage::IsPageAvailable(bool forward) {
  if (!CNewGunStakingWizardPage::IsPageAvailable(forward)) return false;
  StartTracking();
  m_tracking.ShowLight(false);
  return true;
}

PageChoice CNewRemoteStakingWizardPage::OnWizardNext() {
  StopTracking();
  const PageChoice choice = CNewGunStakingWizardPage::OnWizardNext();
  if (choice.stay) StartTracking();
  return choice;
}

PageChoice CNewRemoteStakingWizardPage::OnWizardBack() {
  StopTracking();
  const PageChoice choice = CNewGunStakingWizardPage::OnWizardBack();
  if (choice.stay) StartTracking();
  return choice;
}

void CNewRemoteStakingWizardPage::OnDialogComing() {
  StopTracking();
  CNewGunStakingWizardPage::OnDialogComing();
}

void CNewRemoteStakingWizardPage::OnDialogGone() {
  StartTracking();
  CNewGunStakingWizardPage::OnDialogGone();
}

void CNewRemoteStakingWizardPage::OnDestroy() {
  StopTracking();
  CNewGunStakingWizardPage::OnDestroy();
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
}

}  // namespace corvane
