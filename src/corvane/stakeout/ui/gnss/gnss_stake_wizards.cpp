/*
 * Builds the GNSS wizards for staking by station and offset, and runs either one of them or its
 * conventional twin. The constructors add the input pages before the stake page, link them by page
 * id, and send the stake page back to the station page after a store, so that the next point can
 * be picked. The Run functions all leave the choice of wizard to RunWizardOfMode. The skew-line
 * wizard also works with the base line in the skew-line memory, which outlives it.
 */
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"

#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kLineTitle{2500};
constexpr TextId kSkewLineTitle{7177};
constexpr TextId kCurveTitle{2356};
constexpr TextId kSpiralTitle{4686};
/// The GNSS page of skew-line staking shows the help of the stake measure page.
constexpr unsigned kSkewLineMeasureHelp = 1959;
/// The argument of the survey start that a stake routine gives.
constexpr int kStakeSurveyStart = 1;

// Both types need only a constructor from the job and DoModal. The wizard is a temporary that
// lives until DoModal has returned, so its destructor, which restores the line in the skew-line
// case, has run before the command returns.
template <class Conventional, class Gnss>
void RunWizardOfMode(const JobHandle& job) {
  if (job.Settings().IsConventionalMode()) {
    Conventional(job).DoModal();
  } else if (StartGnssSurvey(job, kStakeSurveyStart)) {
    Gnss(job).DoModal();
  }
}

}  // namespace

CStakeLineAndOffsetGpsWizard::CStakeLineAndOffsetGpsWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kLineTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  m_setupPage.SetNextPageId(CPickStationAndOffset::kPageId);
  m_setupPage.SetStationPage(m_stationPage);
  m_stationPage.SetBackPageId(CStakeToLineAndOffsetSetup::kPageId);
  m_stationPage.m_bAlignmentMode = false;
  m_gpsPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
}

CStakeSkewLineGpsWizard::CStakeSkewLineGpsWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kSkewLineTitle));
  AddPage(m_setupPage);
  AddPage(m_definePage);
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  m_setupPage.SetNextPageId(CStakeToSkewLineDefine::kPageId);
  m_setupPage.SetStationPage(m_stationPage);
  m_definePage.SetStationPage(m_stationPage);
  // Back leads to the define page, not to setup, since skew-line staking has that extra step
  // before the station page.
  m_stationPage.SetBackPageId(CStakeToSkewLineDefine::kPageId);
  m_stationPage.m_bAlignmentMode = false;
  m_gpsPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
  m_gpsPage.SetHelpId(kSkewLineMeasureHelp);
  // Emptied so that the destructor can take a filled line as one saved during this run; a leftover
  // from an earlier run would otherwise be copied over m_line.
  GetSkewLineMemory().savedBaseLine.RemoveAllSegments();
}

CStakeSkewLineGpsWizard::~CStakeSkewLineGpsWizard() {
  SkewLineMemory& memory = GetSkewLineMemory();
  // An empty saved line means that there is nothing to put back, and m_line stays as it is.
  if (memory.savedBaseLine.IsEmpty()) return;
  m_line.CopySegmentsFrom(memory.savedBaseLine, false);
  // Emptied only after the copy. The GNSS stake screen's map draws this line while it is marked
  // valid and has points, so it should not outlast the run.
  memory.savedBaseLine.RemoveAllSegments();
}

CStakeCurveAndOffsetGpsWizard::CStakeCurveAndOffsetGpsWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kCurveTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  m_stationPage.SetBackPageId(CStakeCurveSetup::kPageId);
  m_stationPage.m_bAlignmentMode = false;
  m_gpsPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
}

CStakeSpiralAndOffsetGpsWizard::CStakeSpiralAndOffsetGpsWizard(const JobHandle& job)
    : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kSpiralTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  m_stationPage.SetBackPageId(CStakeSpiralSetup::kPageId);
  // The line, skew-line and curve wizards set this to false; the spiral also has a station page
  // type of its own.
  m_stationPage.m_bAlignmentMode = true;
  m_gpsPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
}

COffsetStakingGpsWizard::COffsetStakingGpsWizard(const JobHandle& job) : COffsetStakingWizardBaseClass(job) {
  // The page reaches its wizard through this pointer, which stays valid because the page is a
  // member of the wizard.
  m_stationPage.m_wizard = this;
  m_choice.horizontalOffsetOn = StakeMemoryOfTheRun().offsetStake.horizontalOffsetOn;
  m_choice.horizontalOffset = StakeMemoryOfTheRun().offsetStake.horizontalOffset;
  // The vertical offset is taken from the road staking memory, unlike the horizontal one, which
  // comes from that of offset staking.
  m_choice.verticalOffsetOn = StakeMemoryOfTheRun().roadStake.verticalOffsetOn;
  m_choice.verticalOffset = StakeMemoryOfTheRun().roadStake.verticalOffset;
  m_showResults = RememberedStakingValues().showResults;
  // The line pages go in ahead of the station and stake pages; the ids below then link setup to
  // station, station to stake page, and the stake page back to station.
  AddLinePages();
  AddPage(m_stationPage);
  AddPage(m_gpsPage);
  m_setupPage.m_nextPageId = COffsetStakingPickStation::kPageId;
  m_stationPage.m_nextPageId = CStakeGunGps::kPageId;
  m_stationPage.m_backPageId = COffsetStakingSetup::kPageId;
  m_gpsPage.SetPageAfterStore(COffsetStakingPickStation::kPageId);
}

void RunLineAndOffsetStaking(const JobHandle& job) {
  RunWizardOfMode<CStakeLineAndOffsetWizard, CStakeLineAndOffsetGpsWizard>(job);
}

void RunSkewLineStaking(const JobHandle& job) {
  RunWizardOfMode<CStakeSkewLineWizard, CStakeSkewLineGpsWizard>(job);
}

void RunCurveAndOffsetStaking(const JobHandle& job) {
  RunWizardOfMode<CStakeCurveAndOffsetWizard, CStakeCurveAndOffsetGpsWizard>(job);
}

void RunSpiralAndOffsetStaking(const JobHandle& job) {
  RunWizardOfMode<CStakeSpiralAndOffsetWizard, CStakeSpiralAndOffsetGpsWizard>(job);
}

void RunOffsetStaking(const JobHandle& job) {
  RunWizardOfMode<COffsetStakingWizard, COffsetStakingGpsWizard>(job);
}

}  // namespace corvane
