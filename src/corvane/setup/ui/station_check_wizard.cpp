#include "corvane/setup/ui/station_check_wizard.h"

#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/codes.h"

namespace corvane {
namespace {

constexpr TextId kTitle{6315};
/// The level bubble, which the main window opens for a tilted or newly connected instrument.
constexpr ControlId kCompensatorCommand{33162};
constexpr MessageId kMsgSettingsChanged{0x8002};
/// Every settings page but those of levelling and of a routine's repetitions.
constexpr std::uint32_t kCheckSettingsPages = 0xF73FFF;

int s_openChecks = 0;

}  // namespace

CStationCheckWizard::CStationCheckWizard(const JobHandle& job) : m_job(job), m_checkPage(job, nullptr) {
  ++s_openChecks;
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettings(); });
  // The wizard answers for its page, unless the instrument's notice has asked it to give way.
  OnMessage(kMsgMayCover, [this] { return CanCloseAll(true); });
  m_checkPage.m_hostedByStationCheck = true;
  if (const CPointRecord* backsight = m_job.Setup().GetBacksightPoint()) m_checkPage.m_pointName = backsight->GetName();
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

bool CStationCheckWizard::OnInstrumentMessage(Param code, Param /*value*/) {
  const auto event = static_cast<InstrumentEvent>(code.As<int>());
  if (event != InstrumentEvent::OverTilt && event != InstrumentEvent::Connected) return false;
  m_closeRequested = true;
  if (Window* main = Window::FromHandle(GetMainWindow()))
    main->PostCommand({kCompensatorCommand, Notification::HardwareKey});
  return true;
}

bool CStationCheckWizard::CanCloseAll(bool opening) {
  if (std::exchange(m_closeRequested, false)) return true;
  if (CWizardCEPage* page = GetCurrentPage())
    return static_cast<bool>(page->SendMessage(opening ? kMsgMayCover : kMsgUncovered));
  return CWizardCE::CanCloseAll(opening);
}

void CStationCheckWizard::OnSettings() {
  if (CProgramSettings(m_job, kCheckSettingsPages).DoModal() == DialogResult::Ok)
    m_checkPage.SendMessage(kMsgSettingsChanged);
}

}  // namespace corvane
