/*
 * Builds the wizards that stake a slope from a design point, one for a total station and one for
 * GNSS, and starts the one that the job's mode calls for. Each wizard adds its pages and joins
 * them by page ids into a ring: setup, measuring, store and back to setup, with point staking
 * pages beside the ring that return to the store page. The pages work on the one set of values
 * that the base class holds. The GNSS wizard opens only once its survey has started.
 */
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/slope/point_slope_gps.h"
#include "corvane/stakeout/ui/slope/point_slope_gun.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kTitle{4184};
constexpr TextId kDescriptionLine{4181};
constexpr TextId kReferenceOffset{4183};
constexpr TextId kReferenceStake{4189};
constexpr unsigned kReferenceStakeHelp = 33333;
/// The argument of the survey start that a stake routine gives.
constexpr int kStakeSurveyStart = 1;

}  // namespace

CPointSlopeStakingWizardBaseClass::CPointSlopeStakingWizardBaseClass(const JobHandle& job)
    : CStakeWizardBaseClass(job), m_values(job.Document()) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setup);
}

CPointSlopeStakingWizardBaseClass::~CPointSlopeStakingWizardBaseClass() = default;

void CPointSlopeStakingWizardBaseClass::UpdateDescription() {
  m_captionLine1 = LoadResourceString(kReferenceStake) + u':';
  m_textLine1 =
      FormatResourceToString(kDescriptionLine, m_values.m_designPointName, FormatAzimuth(m_values.m_slopeDirection));
  // The target is a point: the solution page shows its two lines.
  m_captionLine2 = LoadResourceString(kReferenceOffset) + u':';
  m_textLine2 = FormatDistance(m_values.m_referenceDistance, {.withUnit = true});
  // A point has no station or offset to show, so these texts are emptied on each call; otherwise
  // whatever an earlier description left there would stand beside the two lines above.
  m_stationCaption.clear();
  m_stationText.clear();
  m_offsetCaption.clear();
  m_offsetText.clear();
  m_verticalCaption.clear();
  m_verticalText.clear();
}

CPointSlopeStakingGunWizard::CPointSlopeStakingGunWizard(const JobHandle& job)
    : CPointSlopeStakingWizardBaseClass(job),
      m_gun(std::make_unique<CPointSlopeStakingGun>(*this)),
      m_remote(std::make_unique<CPointSlopeStakingRemote>(*this)),
      m_robotic(iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0) {
  // The wizard opens without a shot in the shared values.
  m_values.m_shotData.Invalidate();
  // GetMeasuringPage reads m_robotic and both page pointers, which the initialiser list has set by
  // now. Both measuring pages exist, but only the chosen one is added and linked.
  CWizardCEPage& measuring = GetMeasuringPage();
  const DialogId measuringId = m_robotic ? CPointSlopeStakingRemote::kPageId : CPointSlopeStakingGun::kPageId;
  AddPage(measuring);
  AddPage(m_store);
  AddPage(m_solved);
  AddPage(m_stakeGun);
  m_setup.m_nextPageId = measuringId;
  if (m_robotic) {
    m_remote->m_backPageId = CPointSlopeStakingSetup::kPageId;
    m_remote->m_nextPageId = CPointSlopeStakingStore::kPageId;
  } else {
    m_gun->m_backPageId = CPointSlopeStakingSetup::kPageId;
    m_gun->m_nextPageId = CPointSlopeStakingStore::kPageId;
  }
  m_store.m_backPageId = measuringId;
  // Next on the store page leads back to setup, so another slope can be staked without leaving the
  // wizard.
  m_store.m_nextPageId = CPointSlopeStakingSetup::kPageId;
  m_stakeGun.SetPageAfterStore(CPointSlopeStakingStore::kPageId);
  m_stakeGun.m_companionSolutionPage = &m_solved;
}

CPointSlopeStakingGunWizard::~CPointSlopeStakingGunWizard() = default;

// The solution page is shared with other stake routines, so the wizard replaces the help topic
// while that page is current; the other pages keep the base class's answer.
unsigned CPointSlopeStakingGunWizard::GetHelpId() const {
  return GetCurrentPageId() == CStakeSolved::kPageId ? kReferenceStakeHelp
                                                     : CPointSlopeStakingWizardBaseClass::GetHelpId();
}

CWizardCEPage& CPointSlopeStakingGunWizard::GetMeasuringPage() {
  if (m_robotic) return *m_remote;
  return *m_gun;
}

CPointSlopeStakingGpsWizard::CPointSlopeStakingGpsWizard(const JobHandle& job)
    : CPointSlopeStakingWizardBaseClass(job), m_gps(std::make_unique<CPointSlopeStakingGps>(*this)) {
  AddPage(*m_gps);
  AddPage(m_store);
  AddPage(m_stakeGps);
  m_setup.m_nextPageId = CPointSlopeStakingGps::kPageId;
  m_gps->m_backPageId = CPointSlopeStakingSetup::kPageId;
  m_gps->m_nextPageId = CPointSlopeStakingStore::kPageId;
  m_store.m_backPageId = CPointSlopeStakingGps::kPageId;
  m_store.m_nextPageId = CPointSlopeStakingSetup::kPageId;
  m_stakeGps.SetPageAfterStore(CPointSlopeStakingStore::kPageId);
}

CPointSlopeStakingGpsWizard::~CPointSlopeStakingGpsWizard() = default;

void RunPointSlopeStaking(const JobHandle& job) {
  if (job.Settings().IsConventionalMode()) {
    CPointSlopeStakingGunWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  } else if (StartGnssSurvey(job, kStakeSurveyStart)) {
    CPointSlopeStakingGpsWizard wizard(job);
    std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
  }
}

}  // namespace corvane
