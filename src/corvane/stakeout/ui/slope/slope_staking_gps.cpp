#include "corvane/stakeout/ui/slope/slope_staking_gps.h"

#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/point_naming.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kAccept{606};
constexpr ControlId kOccupy{1175};
constexpr ControlId kQuickStore{607};
constexpr TextId kStakedPointCaption{1237};
constexpr TextId kNoStakedPosition{2505};
constexpr TextId kNoPositionToAccept{2504};
constexpr TextId kOccupationRunning{7614};
constexpr TextId kFiveHzStaysOn{1717};
constexpr int kStakeSurveyStart = 1;
/// The site name of an occupation that no prompt named.
const QString kOccupationName = QStringLiteral("STAK");

bool IsUsable(SolutionType type) {
  return type != SolutionType::Other && type != SolutionType::NoPosition;
}

}  // namespace

CSlopeStakingGps::CSlopeStakingGps(CSlopeStakingWizardBaseClass& wizard) : SlopeStakingDisplay(kPageId, wizard) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kOccupy, [this] { OnOccupy(); });
  OnClick(kQuickStore, [this] { OnQuickStore(); });
}

bool CSlopeStakingGps::HasMeasurement() const {
  return m_accepted.m_solutionType != SolutionType::NoPosition;
}

void CSlopeStakingGps::ShowMeasurementValues() {
  FormatPositionValues();
  ShowPositionValues();
  ShowPositionLabels();
}

void CSlopeStakingGps::AbortStaking() {
  if (CWizardCE* wizard = GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
}

void CSlopeStakingGps::EnableAcceptButton(bool enable) {
  EnableDlgItem(kAccept, enable);
}

void CSlopeStakingGps::OnPosition(const CLocation& location, const CRtkPositionOutputData& /*position*/) {
  TrackLive(location);
}

bool CSlopeStakingGps::ShowPosition() {
  if (!CGpsStakingWizardPage::ShowPosition()) return false;
  EnableAcceptButton(IsUsable(m_position.m_solutionType));
  return true;
}

void CSlopeStakingGps::ClearPosition(bool reset) {
  CGpsStakingWizardPage::ClearPosition(reset);
  if (IsWindow()) EnableAcceptButton(false);
}

void CSlopeStakingGps::ResetPosition() {
  m_accepted = {};
  ResetSolution();
  ShowTexts();
  RedrawView();
}

bool CSlopeStakingGps::CanFinishPage() {
  if (HasStakedPosition()) return true;
  MessageBoxById(kNoStakedPosition);
  return false;
}

bool CSlopeStakingGps::IsPageAvailable(bool forward) {
  TitlePage();
  if (forward) {
    m_accepted = {};
    ResetSolution();
  }
  if (!CGpsStakingWizardPage::IsPageAvailable(forward)) return false;
  EnableAcceptButton(false);
  ShowView();
  ShowTexts();
  RedrawView();
  return true;
}

PageChoice CSlopeStakingGps::OnWizardNext() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardNext();
  return choice.stay || !m_nextPageId ? choice : PageChoice{m_nextPageId};
}

PageChoice CSlopeStakingGps::OnWizardBack() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CSlopeStakingGps::OnAccept() {
  if (!m_currentLocation.HasPosition3D()) {
    MessageBoxById(kNoPositionToAccept);
    return;
  }
  if (!m_monitor.ConfirmAcceptance(false, false, true)) return;
  m_measured = m_currentLocation;
  m_accepted = m_position;
  SolveSlope();
  EnableAcceptButton(false);
}

void CSlopeStakingGps::OnOccupy() {
  StopUpdates();
  ClearPosition(true);
  if (!RunOccupation() && GetWizard() && !GetWizard()->HasEnded()) StartUpdates();
}

bool CSlopeStakingGps::RunOccupation() {
  if (GetGnssOccupationState().occupying) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kOccupationRunning, MessageStyle::Error);
    return false;
  }
  if (m_fiveHzOn && !SetFiveHz(false)) {
    MessageBoxById(kFiveHzStaysOn);
    return false;
  }
  CGpsDataOccupy occupation(false, GetNextFreePointName({}), {}, false, nullptr, this);
  occupation.SetOccupationKind(OccupationKind::MeasureForStaking);
  CRtkInputData input;
  input.m_siteName = kOccupationName;
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (ReceiverSupportsSurvey()) {
    CNewGpsStakeoutPoint& point = m_wizard.m_gpsStakeoutPoint;
    point.m_name = MakeDerivedPointName({});
    point.m_description = m_wizard.BuildStakeDescription(LoadResourceString(kStakedPointCaption));
    if (!point.PromptStakePoint()) return false;
    input.m_siteName = point.m_name;
    input.m_description = point.m_description;
  }
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return false;
  if (occupation.DoModal() == DialogResult::Ok) {
    const CRtkPositionOutputData& position = occupation.GetPosition();
    m_accepted = position;
    m_position = position;
    if (const std::optional<CLocation> grid = ComputeGridOfPosition(position)) m_measured = *grid;
    SolveSlope();
    return false;
  }
  if (IsConnectionLost()) {
    StopUpdates();
    AbortStaking();
    return true;
  }
  return false;
}

void CSlopeStakingGps::OnQuickStore() {
  const SurveyingSettings& surveying = GetSettings().m_surveying;
  PointPrompts prompts;
  prompts.name = true;
  prompts.description = true;
  prompts.layer = surveying.promptLayer;
  prompts.attributes = surveying.promptAttr;
  prompts.picture = surveying.promptStillPicture;
  std::ignore = StoreAtCurrentPosition(prompts);
}

// ---- The wizards ----

namespace {

bool TakeGnssMeasurement(const CSlopeStakingGps& page, CLocation& location, CRtkPositionOutputData& position) {
  if (!page.HasStakedPosition() || page.AcceptedPosition().m_solutionType == SolutionType::NoPosition) {
    location = CLocation::InitNull();
    position = {};
    return false;
  }
  location = page.MeasuredLocation();
  position = page.AcceptedPosition();
  return true;
}

}  // namespace

CSlopeStakingGpsWizard::CSlopeStakingGpsWizard() {
  AddLinePages();
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  AddPage(m_storePage);
  AddPage(m_stakePage);
  m_pickLinePage.m_checkElevations = false;
  m_setupPage.m_nextPageId = CSlopeStakingPickStation::kPageId;
  m_stationPage.m_nextPageId = CSlopeStakingGps::kPageId;
  m_stationPage.m_backPageId = COffsetStakingSetup::kPageId;
  m_gpsPage.m_backPageId = CSlopeStakingPickStation::kPageId;
  m_gpsPage.m_nextPageId = CSlopeStakingStore::kPageId;
  m_storePage.m_nextPageId = CSlopeStakingPickStation::kPageId;
  m_storePage.m_backPageId = CSlopeStakingGps::kPageId;
  m_stakePage.SetPageAfterStore(CSlopeStakingStore::kPageId);
}

bool CSlopeStakingGpsWizard::GetConventionalMeasurement(CLocation& location, CShotData& shot) {
  location = CLocation::InitNull();
  shot.Invalidate();
  return false;
}

bool CSlopeStakingGpsWizard::GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) {
  return TakeGnssMeasurement(m_gpsPage, location, position);
}

CSlopeStakingRoadGpsWizard::CSlopeStakingRoadGpsWizard() {
  LinkPages(m_gpsPage, CSlopeStakingGps::kPageId);
  AddPage(m_stakePage);
  m_gpsPage.m_backPageId = CSlopeStakingRoadPage::kPageId;
  m_gpsPage.m_nextPageId = CSlopeStakingStore::kPageId;
  m_stakePage.SetPageAfterStore(CSlopeStakingStore::kPageId);
}

bool CSlopeStakingRoadGpsWizard::GetConventionalMeasurement(CLocation& location, CShotData& shot) {
  location = CLocation::InitNull();
  shot.Invalidate();
  return false;
}

bool CSlopeStakingRoadGpsWizard::GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) {
  return TakeGnssMeasurement(m_gpsPage, location, position);
}

namespace {

template <class Conventional, class Gnss>
void RunWizardOfMode() {
  if (GetSettings().IsConventionalMode()) {
    Conventional().DoModal();
  } else if (StartGnssSurvey(kStakeSurveyStart)) {
    Gnss().DoModal();
  }
}

}  // namespace

void RunSlopeStaking() {
  RunWizardOfMode<CSlopeStakingWizard, CSlopeStakingGpsWizard>();
}

void RunRoadSlopeStaking() {
  RunWizardOfMode<CSlopeStakingRoadWizard, CSlopeStakingRoadGpsWizard>();
}

}  // namespace corvane
