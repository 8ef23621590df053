/*
 * Measures a slope stake with a GNSS receiver and runs the line and road wizards around that page.
 * Streamed positions move only the live rod; an accepted position is kept with its record and grid
 * location, and the store page later reaches both through the wizard's GetGnssMeasurement. The
 * page serves both wizards, so its neighbours come from the page ids that each wizard sets. The
 * run functions at the end choose between the conventional and the GNSS wizard by the job's mode.
 */
#include "corvane/stakeout/ui/slope/slope_staking_gps.h"

#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kStakedPointCaption{1237};
constexpr int kStakeSurveyStart = 1;

}  // namespace

CSlopeStakingGps::CSlopeStakingGps(CSlopeStakingWizardBaseClass& wizard) : SlopeStakingDisplay(kPageId, wizard) {}

bool CSlopeStakingGps::HasMeasurement() const {
  return m_accepted.m_solutionType != SolutionType::NoPosition;
}

// The values are formatted before they are shown, because the second step displays what the first
// prepared.
void CSlopeStakingGps::ShowMeasurementValues() {
  FormatPositionValues();
  ShowPositionValues();
  ShowPositionLabels();
}

void CSlopeStakingGps::OnPosition(const CLocation& location, const CRtkPositionOutputData& /*position*/) {
  TrackLive(location);
}

// Losing the stream drops the live rod only. m_accepted stays, so a stake that has been measured
// can still be stored; ResetPosition is the one that discards it.
void CSlopeStakingGps::ClearPosition(bool reset) {
  CGpsSlopeStakingPage::ClearPosition(reset);
  ForgetLive();
}

void CSlopeStakingGps::ResetPosition() {
  m_accepted = {};
  ResetSolution();
  ShowTexts();
  RedrawView();
}

// Next needs a staked position. Without one the surveyor is told the reason and the page stays.
bool CSlopeStakingGps::CanFinishPage() {
  if (HasStakedPosition()) return true;
  SayWhyNothingIsStaked();
  return false;
}

bool CSlopeStakingGps::IsPageAvailable(bool forward) {
  TitlePage();
  // Arriving forward starts a new measurement, so the former record and solution go first.
  // Arriving by Back from the store page keeps both, and the texts and view below show them again.
  if (forward) {
    m_accepted = {};
    ResetSolution();
  }
  if (!CGpsSlopeStakingPage::IsPageAvailable(forward)) return false;
  EnableAcceptButton(false);
  ShowView();
  ShowTexts();
  RedrawView();
  return true;
}

PageChoice CSlopeStakingGps::OnWizardNext() {
  const PageChoice choice = CGpsSlopeStakingPage::OnWizardNext();
  // A refusal by the base class wins over the link. Its own choice also stands when the wizard has
  // set no next page.
  return choice.stay || !m_nextPageId ? choice : PageChoice{m_nextPageId};
}

PageChoice CSlopeStakingGps::OnWizardBack() {
  const PageChoice choice = CGpsSlopeStakingPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CSlopeStakingGps::TakeStakedPosition(const CRtkPositionOutputData& position,
                                          const std::optional<CLocation>& grid) {
  m_accepted = position;
  // The grid location is optional: without one m_measured keeps the value it had, while the record
  // above is already the new one.
  if (grid) m_measured = *grid;
}

CNewGpsStakeoutPoint& CSlopeStakingGps::ProposeOccupiedPoint() {
  CNewGpsStakeoutPoint& point = m_wizard.m_gpsStakeoutPoint;
  // The name and description are written into the wizard's own stakeout point, and the caller gets
  // a reference to it, so the proposal lives as long as the wizard.
  point.m_name = MakeGnssStakePointName(m_wizard.Job().Document(), {});
  point.m_description = m_wizard.BuildStakeDescription(LoadResourceString(kStakedPointCaption));
  return point;
}

// ---- The wizards ----

namespace {

bool TakeGnssMeasurement(const CSlopeStakingGps& page, CLocation& location, CRtkPositionOutputData& position) {
  // Both tests must pass: the slope is solved and the record holds a position. Otherwise the
  // outputs are cleared, so a caller cannot go on with values from an earlier stake.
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

CSlopeStakingGpsWizard::CSlopeStakingGpsWizard(const JobHandle& job) : CSlopeStakingWizardBaseClass(job) {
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
  // After storing, Next returns to the station page, where the next station of the same line is
  // chosen.
  m_storePage.m_nextPageId = CSlopeStakingPickStation::kPageId;
  m_storePage.m_backPageId = CSlopeStakingGps::kPageId;
  m_stakePage.SetPageAfterStore(CSlopeStakingStore::kPageId);
}

// This wizard has no total station page, so the answer is a null location, an invalid shot and
// false.
bool CSlopeStakingGpsWizard::GetConventionalMeasurement(CLocation& location, CShotData& shot) {
  location = CLocation::InitNull();
  shot.Invalidate();
  return false;
}

bool CSlopeStakingGpsWizard::GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) {
  return TakeGnssMeasurement(m_gpsPage, location, position);
}

CSlopeStakingRoadGpsWizard::CSlopeStakingRoadGpsWizard(const JobHandle& job) : CSlopeStakingRoadWizardBase(job) {
  // LinkPages adds the shared pages and sets the links around the measuring page; the measuring
  // page's own two links are left to this constructor.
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
void RunWizardOfMode(const JobHandle& job) {
  // The survey is started only in GNSS mode, and a start that fails opens no wizard.
  if (job.Settings().IsConventionalMode()) {
    Conventional(job).DoModal();
  } else if (StartGnssSurvey(job, kStakeSurveyStart)) {
    Gnss(job).DoModal();
  }
}

}  // namespace

void RunSlopeStaking(const JobHandle& job) {
  RunWizardOfMode<CSlopeStakingWizard, CSlopeStakingGpsWizard>(job);
}

void RunRoadSlopeStaking(const JobHandle& job) {
  RunWizardOfMode<CSlopeStakingRoadWizard, CSlopeStakingRoadGpsWizard>(job);
}

}  // namespace corvane
