#include "corvane/setup/ui/station_check_wizard.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTitle{6315};

int s_openChecks = 0;

}  // namespace

CStationCheckWizard::CStationCheckWizard() {
  ++s_openChecks;
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  m_checkPage.m_hostedByStationCheck = true;
  if (const CPointRecord* backsight = GetJobDocument()->GetCurrentSetup().GetBacksightPoint())
    m_checkPage.m_pointName = backsight->GetName();
  AddPage(m_checkPage);
}

CStationCheckWizard::~CStationCheckWizard() {
  --s_openChecks;
}

void CStationCheckWizard::OnInitDialog() {
  SetAppWindow();
  CWizardCE::OnInitDialog();
  if (s_openChecks > 1) EndDialog(DialogResult::Cancel);
}

}  // namespace corvane
