/*
 * Runs the backsight check page on its own, outside the station setup wizard. The page gets no
 * wizard, so it works from the job's current setup, and it is told when the settings change.
 */
#include "corvane/setup/ui/station_check_wizard.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTitle{6315};
constexpr MessageId kMsgSettingsChanged{0x8002};
/// Every settings page but those of levelling and of a routine's repetitions.
constexpr std::uint32_t kCheckSettingsPages = 0xF73FFF;

int s_openChecks = 0;

}  // namespace

CStationCheckWizard::CStationCheckWizard(const JobHandle& job) : m_job(job), m_checkPage(job, nullptr) {
  // Counted here and released in the destructor, so the count covers the object's whole life,
  // whether or not its dialog opens.
  ++s_openChecks;
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettings(); });
  m_checkPage.m_hostedByStationCheck = true;
  // Without a backsight point the page starts with an empty name.
  if (const CPointRecord* backsight = m_job.Setup().GetBacksightPoint()) m_checkPage.m_pointName = backsight->GetName();
  AddPage(m_checkPage);
}

CStationCheckWizard::~CStationCheckWizard() {
  --s_openChecks;
}

void CStationCheckWizard::OnInitDialog() {
  SetAppWindow();
  CInstrumentWizard::OnInitDialog();
  // A second wizard counts 2 and closes itself as it opens; the first goes on.
  if (s_openChecks > 1) EndDialog(DialogResult::Cancel);
}

void CStationCheckWizard::OnSettings() {
  if (CProgramSettings(m_job, kCheckSettingsPages).DoModal() == DialogResult::Ok)
    m_checkPage.SendMessage(kMsgSettingsChanged);
}

}  // namespace corvane
