#include "corvane/stakeout/ui/slope/point_slope_gps.h"

#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/point_naming.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/slope/point_slope_results.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kAccept{606};
constexpr ControlId kOccupy{1175};
constexpr ControlId kQuickStore{607};
constexpr ControlId kResults{1187};
constexpr ControlId kMeasurementFrame{1319};
/// The rod's coordinates, shown with the values view.
constexpr ControlId kPositionReadouts[] = {ControlId{380},  ControlId{1108}, ControlId{385},
                                           ControlId{1193}, ControlId{1194}, ControlId{1195}};
constexpr TextId kNoStakedPosition{2505};
constexpr TextId kNoPositionToAccept{2504};
constexpr TextId kOccupationRunning{7614};
constexpr TextId kFiveHzStaysOn{1717};
constexpr IconId kGnssRodIcon{20688};
/// The site name of an occupation that no prompt named.
const QString kOccupationName = QStringLiteral("STAK");

bool IsUsable(SolutionType type) {
  return type != SolutionType::Other && type != SolutionType::NoPosition;
}

}  // namespace

CPointSlopeStakingGps::CPointSlopeStakingGps(CPointSlopeStakingWizardBaseClass& wizard)
    : CGpsStakingWizardPage(kPageId),
      CPointSlopeStakingBaseClass(static_cast<CWizardCEPage&>(*this)),
      m_wizard(wizard),
      m_data(wizard.m_values) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kOccupy, [this] { OnOccupy(); });
  OnClick(kQuickStore, [this] { OnQuickStore(); });
  OnClick(kResults, [this] { OnResults(); });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    return m_controlsBound && OnSelectorChanged(item.As<int>(), control.As<ControlId>());
  });
  ResetDisplay();
}

void CPointSlopeStakingGps::DoDataExchange(CDataExchange& dx) {
  ExchangeDisplayControls(dx);
  CGpsStakingWizardPage::DoDataExchange(dx);
  m_controlsBound = true;
}

void CPointSlopeStakingGps::AbortStaking() {
  if (CWizardCE* wizard = GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
}

void CPointSlopeStakingGps::EnableAcceptButton(bool enable) {
  EnableDlgItem(kAccept, enable);
}

void CPointSlopeStakingGps::OnPosition(const CLocation& location, const CRtkPositionOutputData& /*position*/) {
  TakeTrackedPosition(location);
}

bool CPointSlopeStakingGps::ShowPosition() {
  if (!CGpsStakingWizardPage::ShowPosition()) return false;
  EnableAcceptButton(IsUsable(m_position.m_solutionType));
  return true;
}

void CPointSlopeStakingGps::ClearPosition(bool reset) {
  CGpsStakingWizardPage::ClearPosition(reset);
  if (IsWindow()) EnableAcceptButton(false);
}

bool CPointSlopeStakingGps::HasUsableSolution() const {
  const PointSlopeValues& values = m_data.Values();
  return values.m_currentPosition.HasPosition3D() && values.m_gnssPosition.m_solutionType != SolutionType::NoPosition &&
         values.m_solutionValid;
}

bool CPointSlopeStakingGps::CanFinishPage() {
  if (HasUsableSolution()) return true;
  MessageBoxById(kNoStakedPosition);
  return false;
}

void CPointSlopeStakingGps::ResetDisplay() {
  ResetReadouts();
  m_data.Reset();
}

void CPointSlopeStakingGps::ResetPosition() {
  ResetDisplay();
  UpdateMeasurementReadout();
  ShowReadouts();
  ShowMeasurementReadout();
  ShowCurrentView();
  RefreshView();
}

IconId CPointSlopeStakingGps::GetTrackedSymbol() const {
  return kGnssRodIcon;
}

void CPointSlopeStakingGps::ShowView(View view) {
  CPointSlopeStakingBaseClass::ShowView(view);
  const bool values = view == View::Values;
  ShowDlgItem(kMeasurementFrame, values);
  for (const ControlId id : kPositionReadouts) ShowDlgItem(id, values);
  if (values) ShowPositionLabels();
}

bool CPointSlopeStakingGps::IsPageAvailable(bool forward) {
  if (!CGpsStakingWizardPage::IsPageAvailable(forward)) return false;
  EnableAcceptButton(false);
  return true;
}

PageChoice CPointSlopeStakingGps::OnWizardNext() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardNext();
  return choice.stay || !m_nextPageId ? choice : PageChoice{m_nextPageId};
}

PageChoice CPointSlopeStakingGps::OnWizardBack() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CPointSlopeStakingGps::OnAccept() {
  if (!m_currentLocation.HasPosition3D()) {
    MessageBoxById(kNoPositionToAccept);
    m_data.PresetPointName().clear();
    return;
  }
  if (!m_monitor.ConfirmAcceptance(false, false, true)) return;
  m_data.Values().m_currentPosition = m_currentLocation;
  m_data.GnssPosition() = m_position;
  ComputeStaking();
  EnableAcceptButton(false);
}

void CPointSlopeStakingGps::OnOccupy() {
  StopUpdates();
  ClearPosition(true);
  if (!RunOccupation() && GetWizard() && !GetWizard()->HasEnded()) StartUpdates();
}

bool CPointSlopeStakingGps::RunOccupation() {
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
  QString& preset = m_data.PresetPointName();
  if (ReceiverSupportsSurvey()) {
    CNewGpsStakeoutPoint& point = m_data.GnssPoint();
    point.m_name = preset.isEmpty() ? MakeDerivedPointName(m_data.Values().m_designPointName) : preset;
    point.m_description.clear();
    if (!point.PromptStakePoint()) return false;
    input.m_siteName = point.m_name;
    input.m_description = point.m_description;
    preset = point.m_name;
  }
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) {
    preset.clear();
    return false;
  }
  if (occupation.DoModal() == DialogResult::Ok) {
    const CRtkPositionOutputData& position = occupation.GetPosition();
    m_data.GnssPosition() = position;
    m_position = position;
    if (const std::optional<CLocation> grid = ComputeGridOfPosition(position)) {
      m_data.Values().m_currentPosition = *grid;
    }
    SolveCatchPoint();
    return false;
  }
  if (IsConnectionLost()) {
    StopUpdates();
    AbortStaking();
    return true;
  }
  preset.clear();
  return false;
}

void CPointSlopeStakingGps::OnQuickStore() {
  const SurveyingSettings& surveying = GetSettings().m_surveying;
  PointPrompts prompts;
  prompts.name = true;
  prompts.description = true;
  prompts.layer = surveying.promptLayer;
  prompts.attributes = surveying.promptAttr;
  prompts.picture = surveying.promptStillPicture;
  std::ignore = StoreAtCurrentPosition(prompts);
}

void CPointSlopeStakingGps::OnResults() {
  if (!HasUsableSolution()) {
    MessageBoxById(kNoStakedPosition);
    return;
  }
  RunPointSlopeStakingResults(m_wizard);
}

}  // namespace corvane
