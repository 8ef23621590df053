#include "corvane/stakeout/ui/slope/point_slope_wizard.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/settings/settings.h"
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

}  // namespace

CPointSlopeStakingWizardBaseClass::CPointSlopeStakingWizardBaseClass() {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setup);
}

CPointSlopeStakingWizardBaseClass::~CPointSlopeStakingWizardBaseClass() = default;

void CPointSlopeStakingWizardBaseClass::UpdateDescription() {
  m_captionLine1 = LoadResourceString(kReferenceStake) + u':';
  m_textLine1 =
      FormatResourceToString(kDescriptionLine, m_values.m_designPointName, FormatAzimuth(m_values.m_slopeDirection));
  m_captionLine2.clear();
  m_textLine2.clear();
  m_stationCaption.clear();
  m_stationText.clear();
  m_offsetCaption = LoadResourceString(kReferenceOffset) + u':';
  m_offsetText = FormatDistance(m_values.m_referenceDistance);
  m_verticalCaption.clear();
  m_verticalText.clear();
}

CPointSlopeStakingGunWizard::CPointSlopeStakingGunWizard()
    : m_gun(std::make_unique<CPointSlopeStakingGun>(*this)),
      m_remote(std::make_unique<CPointSlopeStakingRemote>(*this)),
      m_robotic(iGetCaps(iGetInstrument(), InstCaps::RemoteControl) != 0) {
  m_values.m_shotData.Invalidate();
  CWizardCEPage& measuring = GetMeasuringPage();
  const DialogId measuringId = m_robotic ? CPointSlopeStakingRemote::kPageId : CPointSlopeStakingGun::kPageId;
  AddPage(measuring);
  AddPage(m_store);
  AddPage(m_solved);
  AddPage(m_stakeGun);
  m_setup.m_nextPageId = measuringId;
  if (m_robotic) {
    m_remote->m_backPageId = CPointSlopeStakingSetup::kPageId;
    m_remote->m_nextPageId = CPointSlopeStakingGunStore::kPageId;
  } else {
    m_gun->m_backPageId = CPointSlopeStakingSetup::kPageId;
    m_gun->m_nextPageId = CPointSlopeStakingGunStore::kPageId;
  }
  m_store.m_backPageId = measuringId;
  m_store.m_nextPageId = CPointSlopeStakingSetup::kPageId;
  m_stakeGun.SetPageAfterStore(CPointSlopeStakingGunStore::kPageId);
  m_stakeGun.m_companionSolutionPage = &m_solved;
}

CPointSlopeStakingGunWizard::~CPointSlopeStakingGunWizard() = default;

CWizardCEPage& CPointSlopeStakingGunWizard::GetMeasuringPage() {
  if (m_robotic) return *m_remote;
  return *m_gun;
}

void RunPointSlopeStaking() {
  // TODO(gnss): the GNSS wizard and its measuring and store pages, outside the conventional modes.
  CPointSlopeStakingGunWizard wizard;
  std::ignore = wizard.DoModal();
}

}  // namespace corvane
