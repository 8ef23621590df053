/*
 * Runs a routine's input page as the first tab of a modal dialog and adds the results and map tabs
 * that the page asks for. `OnInitDialog` takes the buttons and the title from the page, adds it,
 * then lets `AddPages` add the others. From then on the dialog hands settings, help, Enter and
 * close requests to the input page, even when another tab is in front. The page is held by
 * reference, so it must outlive the dialog unless `SetOwnsPage` was called.
 */
#include "corvane/routines/ui/solution_dialog.h"

#include <array>

#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/system/main_window.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1898};
constexpr ControlId kTabs{597};

/// By `CSolutionTabPage::GetTabImage`: the input page, the results, the map.
constexpr std::array kTabIcons{IconId{1898}, IconId{1944}, IconId{198}};
constexpr qsizetype kLongestTabTitle = 6;
/// A tap on a point or a line of the job or a base map is told to the map page, and selects nothing.
constexpr std::uint32_t kPickPointsAndLines = map_pick::kPoints | map_pick::kPolylines | map_pick::kAlignments |
                                              map_pick::kBasemapPoints | map_pick::kBasemapLines |
                                              map_pick::kNotifyOnly;

/// Set while an Enter key is handed to the input page, which hands it back up.
bool g_passingEnter = false;

// "Results" has seven characters and becomes "Result...", while a title of six stays whole.
QString ShortTabTitle(const QString& title) {
  return title.size() > kLongestTabTitle ? title.left(kLongestTabTitle) + "..." : title;
}

}  // namespace

CSolutionTab::CSolutionTab() = default;
CSolutionTab::~CSolutionTab() = default;

void CSolutionTab::AddSolutionPage(CSolutionTabPage& page) {
  const int index = AddPage(ShortTabTitle(page.GetTabTitle()), page, page.GetLayoutId());
  // A negative image number turns into a huge one here, so the single bounds check below also
  // keeps it out of the icon array.
  const auto image = static_cast<std::size_t>(page.GetTabImage());
  if (index >= 0 && image < kTabIcons.size()) SetIcon(index, kTabIcons[image]);
}

CSolutionDialog::CSolutionDialog(CSolutionInput& page, Window* owner) : CDialogCE(kLayout, owner), m_page(page) {
  m_tabs.m_inputPage = &page;
  SetLogUsage(false);
  // The tool bar's settings button belongs to the routine.
  bool forwarding = false;
  // The page may pass a command that it does not handle back up to this dialog. The flag, kept in
  // the lambda's own copy, then answers false instead of sending the command down again without
  // end.
  OnClick(kIdSettings, [this, forwarding](const Command& command) mutable {
    if (forwarding) return false;
    forwarding = true;
    const bool handled = m_page.SendCommand(command);
    forwarding = false;
    return handled;
  });
}

// The window is destroyed first, while the page and the tabs that it uses still exist.
CSolutionDialog::~CSolutionDialog() {
  DestroyWindow();
  if (m_ownsPage) delete &m_page;
}

void CSolutionDialog::DoDataExchange(CDataExchange& dx) {
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CSolutionDialog::OnInitDialog() {
  if (m_page.IsOkShown()) ShowOkCancelButtons();
  if (m_page.IsSettingsShown()) CDialogCE::ShowSettingsButton();
  CDialogCE::OnInitDialog();
  SetWindowText(m_page.GetTitle());
  m_tabs.AddSolutionPage(m_page);
  // The tab control focuses the first field of the input page, as it is the first page.
  AddPages();
}

// A page that names its own control, or none, gets no tab for it.
void CSolutionDialog::AddPages() {
  if (m_page.GetOwnResultList().IsTab()) m_tabs.AddSolutionPage(m_tabs.GetResultsPage());
  if (!m_page.GetOwnMapCtrl().IsTab()) return;
  m_tabs.AddSolutionPage(m_tabs.GetMapPage());
  m_tabs.GetMapPage().GetMap().SetPickMask(kPickPointsAndLines);
  if (m_page.OffersMapSnapping()) m_tabs.GetMapPage().GetMap().SetOfferSnapping(true);
}

// A control on the input page just takes the focus; a tab is selected first. With
// `PagePlace::None` nothing happens.
void CSolutionDialog::ShowResultsOrMap(Forward which) {
  if (which == Forward::Map) {
    const PagePlace<CPreviewMapCtrl> place = m_page.GetOwnMapCtrl();
    if (place.m_control) return place.m_control->SetFocus();
    if (place.IsTab()) BringForward(m_tabs.GetMapPage(), m_tabs.GetMapPage().GetMap());
    return;
  }
  const PagePlace<CResultListControl> place = m_page.GetOwnResultList();
  if (place.m_control) return place.m_control->SetFocus();
  if (place.IsTab()) BringForward(m_tabs.GetResultsPage(), m_tabs.GetResultsPage().GetList());
}

void CSolutionDialog::BringForward(CSolutionTabPage& page, Window& control) {
  // The click sound is muted because the program changes the tab here, not a tap.
  m_tabs.SetClickSound(false);
  m_tabs.SelectPage(page);
  m_tabs.SetClickSound(true);
  control.SetFocus();
}

DialogId CSolutionDialog::GetDialogId() const {
  return CDialogCE::GetDialogId() ? m_page.GetLayoutId() : DialogId();
}

unsigned CSolutionDialog::GetHelpId() const {
  return m_page.GetHelpId();
}

bool CSolutionDialog::CanCloseAll(bool opening) {
  return m_page.IsWindow() ? m_page.CanCloseAll(opening) : CDialogCE::CanCloseAll(opening);
}

void CSolutionDialog::OnCancel() {
  if (!QueryCancelPages() || !QueryCancel()) return;
  CloseDialog(DialogResult::Cancel);
}

Param CSolutionDialog::WindowProc(const Message& message) {
  if (message.id != kMsgEnterKey || m_tabs.GetActivePage() == &m_page) return CDialogCE::WindowProc(message);
  // The input page has handed the key back up: it counts as handled, which ends the loop.
  if (g_passingEnter) return true;
  g_passingEnter = true;
  m_page.SendMessage(message.id, message.wParam, message.lParam);
  g_passingEnter = false;
  return true;
}

CSolutionShotsDialog::CSolutionShotsDialog(CSolutionInput& page, CSolutionTabPage& shotsPage)
    : CSolutionDialog(page), m_shotsPage(shotsPage) {}

// Puts the shots between the input and the results, and never adds a map tab.
void CSolutionShotsDialog::AddPages() {
  GetTabs().AddSolutionPage(m_shotsPage);
  if (GetInputPage().GetOwnResultList().IsTab()) GetTabs().AddSolutionPage(GetTabs().GetResultsPage());
}

// The shots page is asked first; if it refuses, the input page is not asked at all.
bool CSolutionShotsDialog::QueryCancelPages() {
  return m_shotsPage.QueryCancel() && CSolutionDialog::QueryCancelPages();
}

// The dialog deletes itself and its destructor deletes the page, so the caller must not touch the
// page after this returns.
DialogResult RunSolutionPage(CSolutionInput* page) {
  const CWaitCursor wait;
  auto* dialog = new CSolutionDialog(*page);
  dialog->SetOwnsPage();
  dialog->SetAutoDelete();
  return dialog->DoModal();
}

// The dialog lives on the stack and does not own the page, so the caller can still read the page
// afterwards.
DialogResult RunNestedSolutionPage(CSolutionInput& page) {
  const CWaitCursor wait;
  CSolutionDialog dialog(page);
  return dialog.DoModal();
}

DialogResult RunSolutionShotsPages(CSolutionInput& page, CSolutionTabPage& shotsPage) {
  const CWaitCursor wait;
  CSolutionShotsDialog dialog(page, shotsPage);
  return dialog.DoModal();
}

}  // namespace corvane
