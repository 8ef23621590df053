#include "corvane/settings/ui/program_settings.h"

#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

using namespace settings_pages;

constexpr DialogId kLayout{158};
constexpr ControlId kTabs{489};
constexpr TextId kInstrumentsTitle{1967};

constexpr std::uint32_t kGnssModePages = 0xF73EDE;
constexpr std::uint32_t kConventionalModePages = 0xF73EFF;
constexpr std::uint32_t kLevellingModePages = 0xF66A5F;

/// The tab of a whole-set dialog that was active when OK last passed. It lasts as long as the program runs.
int g_rememberedPage = 0;

}  // namespace

std::uint32_t WholeSetOfPages() {
  switch (GetSettings().m_general.operatingMode) {
    case OperatingMode::Gnss:
      return kGnssModePages;
    case OperatingMode::Levelling:
      return kLevellingModePages;
    case OperatingMode::Conventional:
    case OperatingMode::ConventionalOnly:
      break;
  }
  return kConventionalModePages;
}

CProgramSettings::CProgramSettings(std::uint32_t pages)
    : CDialogCE(kLayout),
      m_instruments(std::make_unique<CProgramSettingsInstrumentSelection>()),
      m_pages(pages == kWholeSet ? WholeSetOfPages() : pages),
      m_wholeSet(pages == kWholeSet) {
  ShowOkCancelButtons();
  // TODO(gnss): the post-processing and GPS-mode pages that go with the receivers and stakeout pages.
}

CProgramSettings::~CProgramSettings() = default;

void CProgramSettings::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CProgramSettings::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const CWaitCursor wait;
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  AddPages();
  UpdateData(false);
  if (m_wholeSet) m_tabs.SetActivePage(g_rememberedPage);
}

void CProgramSettings::AddPages() {
  // In the order of the tabs. The pages of the other bits come with their screens.
  if (Shows(kInstruments)) m_tabs.AddPage(LoadResourceString(kInstrumentsTitle), *m_instruments);
}

void CProgramSettings::OnDialogShown() {
  UpdateData(false);
}

void CProgramSettings::OnActivateDialog(bool active) {
  // Every tab holds a settings page.
  if (auto* page = static_cast<CProgramSettingsPage*>(m_tabs.GetActivePage())) page->OnActivateDialog(active);
}

unsigned CProgramSettings::GetHelpId() const {
  const CEasyTabPage* page = m_tabs.GetActivePage();
  return page ? page->GetHelpId() : CDialogCE::GetHelpId();
}

bool CProgramSettings::CanCloseAll(bool opening) {
  if (CEasyTabPage* page = m_tabs.GetActivePage()) page->CanCloseAll(opening);
  return CDialogCE::CanCloseAll(opening);
}

void CProgramSettings::OnOK() {
  if (!UpdateData(true)) return;
  const CWaitCursor wait;
  if (m_wholeSet) g_rememberedPage = m_tabs.GetCurSel();
  ApplyPages();
  StoreAndSave();
  CloseDialog(DialogResult::Ok);
}

void CProgramSettings::ApplyPages() {
  if (Shows(kInstruments)) m_instruments->Apply();
}

void CProgramSettings::StoreAndSave() {
  CCorvaneDoc* document = GetJobDocument();
  if (document && document->GetJobFile().IsOpen()) (void)document->UpdateUnitsRecord();
  GetSettings().LoadSave(true);
  if (CCorvaneApp* app = GetApp()) app->GetMainFrame().OnDevicesChanged();
}

}  // namespace corvane
