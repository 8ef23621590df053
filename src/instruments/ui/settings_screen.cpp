/*
 * Runs the tabbed settings screen from the choice of pages to the saving of their values.
 * OnInitDialog makes the instrument the active one before OnDialogShown has it add its pages, and
 * OnDestroy puts the previous one back. m_pages owns the pages, while the tabs are given
 * references to them. OK reads and checks the fields first and only then lets the pages save, so a
 * refused field leaves everything unsaved.
 */
#include "instruments/ui/settings_screen.h"

#include "framework/text/resource_strings.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "instruments/library.h"
#include "instruments/ui/common_pages.h"
#include "platform/ui/wait_cursor.h"

namespace instruments {
namespace {

constexpr DialogId kLayout{148};
constexpr ControlId kTabs{1066};
constexpr TextId kTitlePrefix{1002};
constexpr TextId kPrecisionTab{1088};
constexpr TextId kCorrectionTab{1164};
constexpr TextId kCollimationTab{1531};

}  // namespace

// A false result makes OnDialogShown close the screen at once, since there is no page to show.
bool CInstrument::InsertCollimationPages(CSettings& screen) {
  if (!Has(InstCaps::Collimates)) return false;
  screen.AddCollimationPage();
  return true;
}

CSettings::CSettings(CInstrument& instrument, Form form, bool correctionsEditable, bool editable)
    : CDialogCEShared(kLayout),
      m_instrument(instrument),
      m_form(form),
      m_correctionsEditable(correctionsEditable),
      m_editable(editable) {
  ShowOkCancelButtons();
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
}

void CSettings::AddCorrectionPage() {
  AddPage<CSettingsCorrection>(kCorrectionTab, m_instrument, m_correctionsEditable);
}

void CSettings::AddCollimationPage() {
  AddPage<CSettingsCollimation>(kCollimationTab, m_instrument, m_editable);
}

void CSettings::AddPrecisionPage() {
  AddPage<CSettingsPrecision>(kPrecisionTab, m_instrument);
}

void CSettings::AddPrecisionPage(const PrecisionSettings& reported) {
  AddPage<CSettingsPrecisionReadOnly>(kPrecisionTab, m_instrument, reported);
}

// The tabs get a reference to the page before its pointer moves into m_pages. Moving the pointer
// does not move the page, so that reference and the returned one stay valid as the vector grows.
InstrumentSettingsPage& CSettings::Adopt(platform::TextId title, std::unique_ptr<InstrumentSettingsPage> page) {
  m_tabs.AddPage(LoadResourceString(title), *page);
  return *m_pages.emplace_back(std::move(page));
}

void CSettings::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CSettings::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetWindowText(LoadResourceString(kTitlePrefix) + ' ' + m_instrument.GetInstModelName());
  // Leaves m_previousInstrument empty, which tells OnDestroy that there is nothing to put back.
  if (iGetInstrument() == &m_instrument) return;

  // Both values have to be read before the switch, as afterwards they would describe this
  // instrument.
  m_previousInstrument = iGetActiveInstrumentName();
  m_previousWasLogging = iIsCommLogging(iGetInstrument());
  iSetActiveInstrument(m_instrument.GetUserAssignedName(), m_instrument.IsCommLogging());
}

void CSettings::OnDialogShown() {
  const CWaitCursor waitCursor;
  const bool hasPages =
      m_form == Form::Collimation ? m_instrument.InsertCollimationPages(*this) : m_instrument.AddSettingsPages(*this);
  if (!hasPages) return EndDialog(DialogResult::Cancel);
  // A screen that keeps nothing shows the settings as they stand, so that no change is taken and then dropped.
  if (!m_editable) {
    for (const auto& page : m_pages) page->EnableWindow(false);
  }
  // Has to follow the adding of the pages. The tab number is the one stored by the last accepted
  // OK; Cancel does not change it.
  m_tabs.SetActivePage(Library().LastSettingsTab());
}

void CSettings::OnActivateDialog(bool active) {
  CDialogCEShared::OnActivateDialog(active);
  // There may be no active page yet. The cast holds because Adopt takes nothing but
  // InstrumentSettingsPage objects.
  if (auto* page = static_cast<InstrumentSettingsPage*>(m_tabs.GetActivePage())) page->OnScreenActivated(active);
}

bool CSettings::UsePages() {
  if (!UpdateData()) return false;
  for (const auto& page : m_pages) page->Use();
  return true;
}

void CSettings::OnOK() {
  if (!m_editable) return EndDialog(DialogResult::Cancel);
  if (!UpdateData()) return;

  for (const auto& page : m_pages) page->Save();
  // The instrument can still refuse after the pages have saved. The screen then stays open, so a
  // page's Save may run more than once before it closes.
  if (!m_instrument.SaveSettingsPages()) return;
  Library().SetLastSettingsTab(m_tabs.GetCurSel());
  EndDialog(DialogResult::Ok);
}

void CSettings::OnCancel() {
  if (m_instrument.Has(InstCaps::WantsSettingsCancel)) m_instrument.CancelSettingsPages();
  EndDialog(DialogResult::Cancel);
}

void CSettings::OnDestroy() {
  if (!m_previousInstrument.isEmpty()) iSetActiveInstrument(m_previousInstrument, m_previousWasLogging);
  CDialogCEShared::OnDestroy();
}

}  // namespace instruments
