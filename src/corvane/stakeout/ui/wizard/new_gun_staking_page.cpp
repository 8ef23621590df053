/*
 * Keeps the two text tabs of the newer staking pages up to date and looks after the instrument's
 * EDM mode and tracking while such a page is open. Values travel in two steps: code first writes
 * strings into a tab's m_texts, then ShowValuesInTabs loads them into the controls. The
 * Measurements texts come from the shot record that the derived page supplies through GetShot,
 * while the Results values are left to the derived page. The robotic page adds periodic prism
 * tracking and reports a lost prism along the same path as a tracked position.
 */
#include "corvane/stakeout/ui/wizard/new_gun_staking_page.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kResultsLayout{20768};
constexpr DialogId kMeasurementsLayout{20767};
constexpr ControlId kTabs{489};
constexpr ControlId kIgnored{57330};

constexpr std::array<ControlId, CNewStakeGunResults::kTexts> kResultIds{
    ControlId{901}, ControlId{611}, ControlId{906}, ControlId{511}, ControlId{668}, ControlId{902}, ControlId{612}};
constexpr std::array<ControlId, CNewStakeGunMeas::kTexts> kMeasurementIds{
    ControlId{564}, ControlId{711}, ControlId{556}, ControlId{401}, ControlId{557}};
// These two slots hold captions, not values. The constructor fills them once and Reset steps over
// them, so both indexes must match the order of kResultIds: slot 5, for example, is control 902.
constexpr std::size_t kInOutCaption = 0;
constexpr std::size_t kCutFillCaption = 5;

constexpr TextId kResultsTitle{5406};
constexpr TextId kMeasurementsTitle{5433};
constexpr TextId kIn{2997};
constexpr TextId kCut{2276};

constexpr auto kTrackingPeriod = std::chrono::milliseconds(200);

const QString kNoValue = QStringLiteral("---");

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

// An unset distance and a zero distance both count as no distance.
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

CNewGunStakingWizardPage::CNewGunStakingWizardPage(DialogId layout) : StakingShotPage(layout) {
  OnClick(kIgnored, [] {});
}

CNewGunStakingWizardPage::~CNewGunStakingWizardPage() = default;

void CNewGunStakingWizardPage::DoDataExchange(CDataExchange& dx) {
  StakingShotPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CNewGunStakingWizardPage::OnInitDialog() {
  StakingShotPage::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kResultsTitle), m_results);
  m_tabs.AddPage(LoadResourceString(kMeasurementsTitle), m_measurements);
  ShowValuesInTabs();
}

void CNewGunStakingWizardPage::ResetDisplays() {
  m_results.Reset();
  m_measurements.Reset();
  ShowValuesInTabs();
}

void CNewGunStakingWizardPage::ShowValuesInTabs() {
  // A tab without a window is skipped. Its strings stay in m_texts, from which DoDataExchange can
  // fill the controls later.
  if (m_results.IsWindow()) m_results.LoadControls();
  if (m_measurements.IsWindow()) m_measurements.LoadControls();
}

void CNewGunStakingWizardPage::FormatShotValues() {
  const CShotData& shot = GetShot();
  // Without a distance the angles are not shown either: all five texts go back to "---". The
  // strings reach the screen only when ShowValuesInTabs runs afterwards.
  if (!HasDistance(shot)) {
    m_measurements.Reset();
    return;
  }
  // The order must follow kMeasurementIds; the horizontal angle, being first, lands in control
  // 564.
  m_measurements.m_texts = {FormatAngleDefault(shot.m_reducedHorizontalAngle),
                            FormatAngleDefault(shot.m_reducedZenithAngle),
                            FormatOffsetDistance(shot.m_reducedSlopeDistance),
                            FormatDistance(shot.m_horizontalDistance), FormatVerticalDistance(shot.m_verticalDistance)};
}

void CNewGunStakingWizardPage::ClearMeasurement() {
  // The record is invalidated first because the texts are formatted from it. The Results tab is
  // not touched here; a derived page can update its own values in RefreshDerived.
  GetShot().Invalidate();
  FormatShotValues();
  ShowValuesInTabs();
  RefreshDerived();
}

void CNewGunStakingWizardPage::RestoreEdmMode() {
  // The instrument keeps whatever mode it can; the next page reads the mode it has.
  std::ignore = iToggleFastEdmMode(iGetInstrument(), true);
}

void CNewGunStakingWizardPage::OnLeave() {
  StakingShotPage::OnLeave();
  RestoreEdmMode();
}

void CNewGunStakingWizardPage::OnDestroy() {
  RestoreEdmMode();
  StakingShotPage::OnDestroy();
}

void CNewGunStakingWizardPage::OnDialogComing() {
  // Updates stop before the EDM mode changes, and OnDialogGone mirrors this by reading the mode
  // before updates start again.
  StopTracking();
  RestoreEdmMode();
}

void CNewGunStakingWizardPage::OnDialogGone() {
  ReadEdmMode();
  StartTracking();
}

bool CNewGunStakingWizardPage::QueryCancel() {
  // Tracking ends before the stop command goes out, and the command is sent only to instruments
  // that do not report NeedsNoStop.
  StopTracking();
  // A stop that the instrument refuses leaves it measuring; the wizard closes all the same.
  if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  return StakingShotPage::QueryCancel();
}

// The robotic page.

CNewRemoteStakingWizardPage::CNewRemoteStakingWizardPage(DialogId layout) : CNewGunStakingWizardPage(layout) {
  TrackPrism(kTrackingPeriod);
  // With a distance meter that measures continuously, a tick without a shot means the prism is lost.
  Tracking().m_onNoShot = [this] {
    if (!m_edmMode.m_fast) return;
    CShotData none;
    none.Invalidate();
    // A lost prism arrives as a null location with an invalidated shot, so every OnTrackedPosition
    // of a robotic page must cope with both.
    OnTrackedPosition(CLocation::InitNull(), none);
  };
  OnMessage(kMsgPreciseTick, [this] {
    // The tick goes through the virtual TrackingTick, so a derived page can put its own work in
    // place of the plain tick.
    TrackingTick();
    return true;
  });
}

void CNewRemoteStakingWizardPage::ResetPage() {
  CNewGunStakingWizardPage::ResetPage();
  Tracking().ShowStatus({});
}

}  // namespace corvane
