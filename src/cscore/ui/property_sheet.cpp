/*
 * Runs borrowed pages as a tabbed dialog or as a wizard, both on one tab control that DoModal
 * makes, so the mode must be chosen before. Pages and titles lie in two parallel vectors, whose
 * indices the tab control shares. Leaving a page forwards goes through LeaveActivePage to the
 * page's OnKillActive, which saves and validates its fields; StorePage runs only from ApplyPages,
 * once the sheet is confirmed. The page-change guard makes that check when the tab control
 * switches pages, and is lifted where the check is unwanted or already done.
 */
#include "cscore/ui/property_sheet.h"

#include <algorithm>

#include "cscore/document/app_manager.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/ui/controls.h"

namespace cscore {
namespace {

constexpr DialogId kLayout{100};
constexpr ControlId kTabs{101};
constexpr TextId kReadOnlySuffix{224};
constexpr TextId kBackLabel{290};
constexpr TextId kNextLabel{291};
constexpr TextId kFinishLabel{292};
constexpr IconId kBackIcon{25};
constexpr IconId kNextIcon{26};
constexpr IconId kFinishIcon{27};

}  // namespace

CPropertySheetEx2::CPropertySheetEx2(platform::TextId caption, bool readOnly, Window* parent)
    : CDialogCEShared(kLayout, parent), m_Caption(caption), m_ReadOnly(readOnly) {
  OnClick(framework::kIdWizardBack, [this] { OnBack(); });
  OnClick(framework::kIdWizardNext, [this] { OnNext(); });
  OnClick(framework::kIdWizardFinish, [this] { OnFinish(); });
}

CPropertySheetEx2::~CPropertySheetEx2() = default;

void CPropertySheetEx2::AddPage(CPropertyPageEx2& page, const QString& title) {
  m_Pages.push_back(&page);
  m_Titles.push_back(title);
  // A wizard on screen gets no tab here; OnNext makes it when the user arrives, so until then
  // m_Pages can be longer than the tab control.
  if (m_Tabs && m_Tabs->IsWindow() && !m_Wizard) m_Tabs->AddPage(title, page);
}

void CPropertySheetEx2::RemovePage(CPropertyPageEx2& page) {
  const int index = GetPageIndex(page);
  // ActiveIndex also gives the index of a page that is being made, so a page cannot be removed
  // during its own creation.
  if (index < 0 || index == ActiveIndex()) return;
  // A page that joined a running wizard and was not reached yet has no tab, and leaves only the
  // two vectors.
  if (m_Tabs && index < m_Tabs->GetItemCount()) m_Tabs->RemovePage(index);
  m_Pages.erase(m_Pages.begin() + index);
  m_Titles.erase(m_Titles.begin() + index);
}

CPropertyPageEx2* CPropertySheetEx2::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_Pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheetEx2::GetPageIndex(const CPropertyPageEx2& page) const {
  const auto found = std::ranges::find(m_Pages, &page);
  return found == m_Pages.end() ? -1 : static_cast<int>(found - m_Pages.begin());
}

framework::DialogResult CPropertySheetEx2::DoModal() {
  if (m_Wizard) {
    ShowCancelButton();
  } else {
    ShowOkCancelButtons();
  }
  m_Tabs = std::make_unique<framework::CEasyTab>(m_Wizard ? framework::TabPresentation::Invisible
                                                          : framework::TabPresentation::Tabs);
  // The sheet checks a page itself as it is left, and lets Back leave one that holds a bad value.
  m_Tabs->SetValidateOnPageChange(framework::TabValidation::SelectedPage);
  m_Tabs->SetPageChangeGuard([this] { return LeaveActivePage(false); });
  return CDialogCEShared::DoModal();
}

void CPropertySheetEx2::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_EasyTab(dx, kTabs, *m_Tabs);
}

void CPropertySheetEx2::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  if (m_Wizard) {
    AddToolBarButton(framework::kIdWizardBack, kBackIcon, kBackLabel);
    AddToolBarButton(framework::kIdWizardNext, kNextIcon, kNextLabel);
    AddToolBarButton(framework::kIdWizardFinish, kFinishIcon, kFinishLabel);
  }
  QString caption = m_Caption ? platform::LoadResource(m_Caption) : QString();
  if (m_ReadOnly) caption += platform::LoadResource(kReadOnlySuffix);
  SetWindowText(caption);
  // Pages that join while these are made are made when they are first shown.
  const std::size_t count = m_Pages.size();
  // Both bounds are needed: a page being made may also remove others, which shortens m_Pages below
  // the count taken before.
  for (std::size_t index = 0; index < count && index < m_Pages.size(); ++index) {
    // Makes ActiveIndex answer with this page while its own set-up runs, whatever the tab control
    // holds as current.
    m_Entering = static_cast<int>(index);
    const QString title = m_Titles[index];  // the page may add others as it is made
    // A page without a title of its own is named by its layout's.
    const int tab = m_Tabs->AddPage(title, *m_Pages[index]);
    if (title.isEmpty()) m_Tabs->SetTitle(tab, m_Pages[index]->GetWindowText());
  }
  // Must be reset before the buttons are updated, or ActiveIndex would go on giving the last page
  // made.
  m_Entering = -1;
  m_Tabs->SetActivePage(0);
  UpdateWizardButtons();
}

CPropertyPageEx2* CPropertySheetEx2::GetActivePage() const {
  return m_Tabs ? dynamic_cast<CPropertyPageEx2*>(m_Tabs->GetActivePage()) : nullptr;
}

int CPropertySheetEx2::ActiveIndex() const {
  if (m_Entering >= 0) return m_Entering;
  return m_Tabs ? m_Tabs->GetCurSel() : -1;
}

void CPropertySheetEx2::ShowDisabledButton(ControlId id) {
  Window* button = GetToolBarButton(id);
  if (!button) button = GetDlgItem(id);
  if (!button) return;
  button->ShowWindow(true);
  button->EnableWindow(false);
}

bool CPropertySheetEx2::LeaveActivePage(bool back) {
  CPropertyPageEx2* page = GetActivePage();
  // Without an active page there is nothing to check, and leaving is allowed.
  return !page || page->OnKillActive(back);
}

void CPropertySheetEx2::ApplyPages() {
  if (m_ReadOnly) return;
  for (CPropertyPageEx2* page : m_Pages) {
    // A page that was never made has no controls to store from, and one left by Back has lost its
    // visited mark; the record keeps its values for both.
    if (page->IsInitialised() && page->IsVisited()) page->StorePage();
  }
}

void CPropertySheetEx2::OnOK() {
  // The page on show has not been through the guard yet, so it is checked here; a failure keeps
  // the sheet open with nothing stored.
  if (!LeaveActivePage(false)) return;
  ApplyPages();
  EndDialog(framework::DialogResult::Ok);
}

void CPropertySheetEx2::OnBack() {
  const int index = ActiveIndex();
  if (index <= 0) return;
  (void)LeaveActivePage(true);
  // With the guard in place the switch would call LeaveActivePage(false), and a bad value would
  // hold the user on the page. It is put back straight after, for the next forward move.
  m_Tabs->SetPageChangeGuard({});
  m_Tabs->SetActivePage(index - 1);
  m_Tabs->SetPageChangeGuard([this] { return LeaveActivePage(false); });
  UpdateWizardButtons();
}

void CPropertySheetEx2::OnNext() {
  const int index = ActiveIndex();
  if (index + 1 >= GetPageCount()) return;
  if (index + 1 < m_Tabs->GetItemCount()) {
    // The guard stays on here and checks the page being left; the buttons change only if the
    // switch succeeds.
    if (m_Tabs->SetActivePage(index + 1)) UpdateWizardButtons();
    return;
  }
  // A page that joined while the wizard was shown is created now, once the page that is left has been checked, as
  // its creation may depend on what that page chose.
  if (!LeaveActivePage(false)) return;
  // Looked up after the check, because the page's validation may itself have added or removed
  // pages.
  CPropertyPageEx2* next = GetPage(index + 1);
  if (!next) return;
  // The page being left has just passed its check, so the guard is lifted to keep it from running
  // a second time.
  m_Tabs->SetPageChangeGuard({});
  // While it is made, the new page counts as the one shown, as it is the one that the user goes to.
  m_Entering = index + 1;
  const QString title = m_Titles[static_cast<std::size_t>(index + 1)];
  m_Tabs->AddPage(title, *next);
  m_Entering = -1;
  // Creating the page may have changed the page list, so the switch is made only if the page still
  // stands at the expected index.
  if (GetPageIndex(*next) == index + 1) m_Tabs->SetActivePage(index + 1);
  m_Tabs->SetPageChangeGuard([this] { return LeaveActivePage(false); });
  UpdateWizardButtons();
}

void CPropertySheetEx2::OnFinish() {
  OnOK();
}

void CPropertySheetEx2::UpdateWizardButtons() {
  if (!m_Wizard) return;
  const int index = ActiveIndex();
  const int last = GetPageCount() - 1;
  // With three pages, index 0 allows Next, index 1 Back and Next, and index 2 Back and Finish; a
  // single page allows only Finish.
  SetWizardButtons(index > 0, index < last, index == last);
}

void CPropertySheetEx2::SetWizardButtons(bool back, bool next, bool finish) {
  const auto enable = [this](ControlId id, bool enabled) {
    if (Window* button = GetToolBarButton(id)) button->EnableWindow(enabled);
  };
  enable(framework::kIdWizardBack, back);
  enable(framework::kIdWizardNext, next);
  enable(framework::kIdWizardFinish, finish);
}

CPropertyPageEx2::CPropertyPageEx2(platform::DialogId layout, CPropertySheetEx2& sheet)
    : CEasyTabPage(layout), m_Sheet(sheet) {}

void CPropertyPageEx2::OnInitDialog() {
  m_Initialised = true;
  // Being made counts as a visit, so ApplyPages includes the page from its set-up on, until Back
  // clears the mark.
  m_Visited = true;
  CEasyTabPage::OnInitDialog();
}

void CPropertyPageEx2::OnActivate(bool active) {
  if (active) m_Visited = true;
  CEasyTabPage::OnActivate(active);
}

bool CPropertyPageEx2::OnKillActive(bool back) {
  if (back) {
    // Back leaves whatever the page holds, and the page is stored only if it is visited again.
    m_Visited = false;
    return true;
  }
  // A read-only sheet skips UpdateData too, so a field that would fail its exchange cannot hold
  // the user on the page.
  if (m_Sheet.IsReadOnly()) return true;
  // The order matters: UpdateData brings the controls' contents into the page, and ValidatePage
  // then tests those values. A failed exchange ends the check before it.
  return UpdateData() && ValidatePage();
}

void CPropertyPageEx2::ReportFieldError(ControlId control, platform::TextId message) {
  FocusDlgItem(control);
  if (message) framework::MessageBoxByIdType(message, framework::MessageStyle::Warning);
}

void CVARNUPropertyPage::OnInitDialog() {
  CPropertyPageEx2::OnInitDialog();
  if (const auto& font = GetAppManager().GetDisplayFont()) {
    // Reaches only the controls that exist once the base set-up is done; without a display font
    // they keep their own.
    for (QWidget* child : Widget().findChildren<QWidget*>()) child->setFont(*font);
  }
}

}  // namespace cscore
