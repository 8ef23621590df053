/*
 * Runs the GNSS wizard for a defined location: the definition page hands a location to the stake
 * page, which returns there after a stored point for the next one. StakeLocation has to be called
 * before the wizard runs; it starts on the stake page, closes after one point and leaves out the
 * note, since no definition was made.
 */
#include "corvane/routines/ui/define_location_gps.h"

#include "corvane/jobdata/builders/new_stakeout_point.h"

namespace corvane {
namespace {

constexpr ControlId kSkip{923};

}  // namespace

void CStakeGpsForDefineLocation::OnInitDialog() {
  CStakeGunGps::OnInitDialog();
  if (m_singleShot) ShowDlgItems({kIdWizardBack, kSkip}, false);
}

CStakeGpsDefineLocationWizard::CStakeGpsDefineLocationWizard(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetUpDefinitionWizard(*this, m_definition);
  AddPage(m_setupPage);
  AddPage(m_gpsPage);
  m_gpsPage.SetPageAfterStore(CDefLocationSetup::kPageId);
}

void CStakeGpsDefineLocationWizard::StakeLocation(const CLocation& location) {
  m_gpsPage.m_singleShot = m_gpsPage.m_closeAfterStore = true;
  m_designLocation = location;
  m_designPoint = nullptr;
  m_target = {};
  m_target.m_designElevation = location.z;
  SetStartPage(m_gpsPage);
}

void CStakeGpsDefineLocationWizard::OnGnssPointStored(CNewGpsStakeoutPoint& measured) {
  if (!m_gpsPage.m_singleShot) NoteDefinition(Job().Document(), m_definition, measured.m_storedRecordId);
}

}  // namespace corvane
