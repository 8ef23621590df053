/*
 * Ties the GNSS measuring page to the catch-point display through one set of values, m_data.
 * Streamed positions only move the tracked rod, while an accepted or occupied one arrives in
 * TakeStakedPosition and is then solved by ComputeStaking. Finishing the page and opening the
 * results both need a usable solution. The public back and next page ids, when set, replace the
 * page that the base class would choose.
 */
#include "corvane/stakeout/ui/slope/point_slope_gps.h"

#include "corvane/document/job_document.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/stakeout/ui/slope/point_slope_results.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kResults{1187};
constexpr ControlId kMeasurementFrame{1319};
/// The rod's coordinates, shown with the values view.
constexpr ControlId kPositionReadouts[] = {ControlId{380},  ControlId{1108}, ControlId{385},
                                           ControlId{1193}, ControlId{1194}, ControlId{1195}};
constexpr TextId kNoStakedPosition{2505};
constexpr IconId kGnssRodIcon{20688};
}  // namespace

// The cast selects the constructor that takes a page. The object is also a
// CPointSlopeStakingBaseClass, so a plain *this would be ambiguous with the deleted copy
// constructor.
CPointSlopeStakingGps::CPointSlopeStakingGps(CPointSlopeStakingWizardBaseClass& wizard)
    : CGpsSlopeStakingPage(kPageId),
      CPointSlopeStakingBaseClass(static_cast<CWizardCEPage&>(*this)),
      m_wizard(wizard),
      m_data(wizard.m_values) {
  OnClick(kResults, [this] { OnResults(); });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    return m_controlsBound && OnSelectorChanged(item.As<int>(), control.As<ControlId>());
  });
  ResetDisplay();
}

void CPointSlopeStakingGps::DoDataExchange(CDataExchange& dx) {
  ExchangeDisplayControls(dx);
  CGpsSlopeStakingPage::DoDataExchange(dx);
  // Set last, so that selector notifications raised during the first exchange change nothing.
  m_controlsBound = true;
}

void CPointSlopeStakingGps::OnPosition(const CLocation& location, const CRtkPositionOutputData& /*position*/) {
  TakeTrackedPosition(location);
}

void CPointSlopeStakingGps::ClearPosition(bool reset) {
  CGpsSlopeStakingPage::ClearPosition(reset);
  PointSlopeValues& values = m_data.Values();
  values.m_trackedPosition.SetNull();
  values.m_trackedSection.SetNull();
  RefreshView();
}

// An accepted position alone is not enough: it must be three-dimensional, come with a GNSS
// solution and have been solved for the catch point.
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

// The data is emptied first, so the texts formatted and the views drawn after it show no old
// position.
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
  if (!CGpsSlopeStakingPage::IsPageAvailable(forward)) return false;
  EnableAcceptButton(false);
  return true;
}

PageChoice CPointSlopeStakingGps::OnWizardNext() {
  const PageChoice choice = CGpsSlopeStakingPage::OnWizardNext();
  // A base page that wants to stay wins over m_nextPageId.
  return choice.stay || !m_nextPageId ? choice : PageChoice{m_nextPageId};
}

PageChoice CPointSlopeStakingGps::OnWizardBack() {
  const PageChoice choice = CGpsSlopeStakingPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CPointSlopeStakingGps::TakeStakedPosition(const CRtkPositionOutputData& position,
                                               const std::optional<CLocation>& grid) {
  // Only stores the position; the caller's ComputeStaking solves it afterwards.
  m_data.GnssPosition() = position;
  if (grid) m_data.Values().m_currentPosition = *grid;
}

CNewGpsStakeoutPoint& CPointSlopeStakingGps::ProposeOccupiedPoint() {
  CNewGpsStakeoutPoint& point = m_data.GnssPoint();
  // The preset is the name given to an earlier occupation. After ForgetOccupiedPointName it is
  // empty, and a name is then made from the design point's name.
  const QString& preset = m_data.PresetPointName();
  point.m_name =
      preset.isEmpty() ? MakeGnssStakePointName(m_wizard.Job().Document(), m_data.Values().m_designPointName) : preset;
  point.m_description.clear();
  return point;
}

void CPointSlopeStakingGps::OnResults() {
  if (!HasUsableSolution()) {
    MessageBoxById(kNoStakedPosition);
    return;
  }
  RunPointSlopeStakingResults(m_wizard);
}

}  // namespace corvane
