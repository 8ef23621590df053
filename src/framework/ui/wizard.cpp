/*
 * Runs a dialog that shows one of several borrowed pages at a time. The pages must be added before
 * the dialog opens, which creates them hidden; the order of adding is the order in which Next and
 * Back search. A page's button calls the wizard, which asks the current page where to go and then
 * asks candidates in turn until one is available. The title and the tool bar's buttons follow the
 * page shown.
 */
#include "framework/ui/wizard.h"

#include <algorithm>

#include "framework/ui/dialog_frame.h"
#include "framework/ui/dialog_hooks.h"
#include "framework/ui/dialog_tool_bar.h"
#include "platform/ui/wait_cursor.h"

namespace framework {
namespace {

constexpr DialogId kLayout{15035};
constexpr ControlId kPageArea{15023};

}  // namespace

// The handlers use m_wizard unchecked, so AddPage must come before a button can be pressed.
CWizardCEPage::CWizardCEPage(DialogId layout) : CDialogCE(layout) {
  SetLogUsage(false);
  OnClick(kIdWizardNext, [this] { m_wizard->OnNext(); });
  OnClick(kIdWizardBack, [this] { m_wizard->OnBack(); });
  OnClick(kIdWizardFinish, [this] { m_wizard->Finish(); });
  OnMessage(kMsgFocusFirstControl, [this] {
    // The message is posted, so the page may have been hidden by the time it arrives.
    if (IsShown()) SelectFirstControl();
    return true;
  });
}

void CWizardCEPage::ShowPage(bool show) {
  ShowWindow(show);
  if (m_buttons && m_wizard && m_wizard->GetToolBar()) m_wizard->GetToolBar()->ShowPageButtons(*m_buttons, show);
  show ? BeginUsageEvent() : EndUsageEvent();
}

void CWizardCEPage::SetWindowText(const QString& text) {
  CDialogCE::SetWindowText(text);
  // A hidden page's title is taken up later, when ShowCurrentPage refreshes the wizard's.
  if (m_wizard && m_wizard->GetCurrentPage() == this) m_wizard->RefreshTitle();
}

bool CWizardCEPage::PreTranslateMessage(const KeyEvent& key) {
  if (CDialogCE::PreTranslateMessage(key)) return true;
  // The page hears of Escape first, as it would of a Cancel button of its own.
  return key.IsPress(VirtualKey::Escape) && m_wizard && !m_wizard->IsEscapeIgnored() && SendCommand(kIdCancel);
}

void CWizardCEPage::OnLeave() {
  GetDialogHooks().StopLiveField();
}

void CWizardCEPage::PostDestroy() {
  // The row was lent away, so the page deletes it itself; the QPointer is null if it is already
  // gone.
  if (m_buttons) m_buttons->deleteLater();
  CDialogCE::PostDestroy();
}

CWizardCE::CWizardCE(Window* owner) : CDialogCE(kLayout, owner) {
  SetLogUsage(false);
  for (const MessageId question : {kMsgMayCover, kMsgUncovered}) {
    OnMessage(question, [this, question](Param wParam, Param lParam) {
      return m_current ? m_current->SendMessage(question, wParam, lParam)
                       : Param(CanCloseAll(question == kMsgMayCover));
    });
  }
}

void CWizardCE::AddPage(CWizardCEPage& page) {
  page.m_wizard = this;
  m_pages.push_back(&page);
}

void CWizardCE::SetTitle(const QString& title) {
  m_title = title;
  RefreshTitle();
}

DialogResult CWizardCE::DoModal() {
  // OnInitDialog takes m_pages.front() without asking, so an empty wizard ends here.
  if (m_pages.empty()) return DialogResult::Cancel;
  const CWaitCursor wait;
  return CDialogCE::DoModal();
}

void CWizardCE::OnInitDialog() {
  m_current = nullptr;
  if (m_title.isEmpty()) m_title = GetWindowText();
  CDialogCE::OnInitDialog();
  for (CWizardCEPage* page : m_pages) CreatePage(*page);

  // The count also rules out a start page that is null or was not added.
  if (std::ranges::count(m_pages, m_startPage) > 0 && m_startPage->IsPageAvailable(true)) {
    m_current = m_startPage;
  } else {
    m_current = m_pages.front();
    // The first page is shown even if it refuses; the call only lets it refresh its controls.
    m_current->IsPageAvailable(true);
  }
  ShowCurrentPage();
}

void CWizardCE::CreatePage(CWizardCEPage& page) {
  if (!page.Create(page.GetPageId(), this)) return;
  AddToBox(kPageArea, page, true);
  // The row must be known before ShowPage(false), which hides it along with the page.
  page.m_buttons = GetToolBar() ? page.GetFrame()->ButtonRow() : nullptr;
  if (page.m_buttons) GetToolBar()->AddPageButtons(*page.m_buttons);
  page.ShowPage(false);
}

CWizardCEPage* CWizardCE::FindPage(DialogId id) const {
  const auto found = std::ranges::find(m_pages, id, &CWizardCEPage::GetPageId);
  return found == m_pages.end() ? nullptr : *found;
}

CWizardCEPage* CWizardCE::GetPageAfterCurrent() const {
  // Goes by position only, without asking whether the page is available.
  const std::vector<CWizardCEPage*> after = Candidates(kAdjacentPage, true);
  return after.empty() ? nullptr : after.front();
}

void CWizardCE::OnNext() {
  const PageChoice choice = m_current ? m_current->OnWizardNext() : kStayOnPage;
  if (choice.stay || HasEnded()) return;
  // Move has shown the old page again without asking it, so it refreshes here and its answer is
  // ignored.
  if (!Move(choice, true)) m_current->IsPageAvailable(false);
}

void CWizardCE::OnBack() {
  const PageChoice choice = m_current ? m_current->OnWizardBack() : kStayOnPage;
  if (!choice.stay && !HasEnded()) Move(choice, false);
}

void CWizardCE::Finish() {
  if (!m_current || !m_current->OnWizardFinish()) return;
  OnFinish();
  CloseDialog(DialogResult::Ok);
}

bool CWizardCE::Move(PageChoice choice, bool forward) {
  SendOpenCloseNotice();
  CWizardCEPage* const old = m_current;
  old->ShowPage(false);
  old->OnLeave();

  for (CWizardCEPage* candidate : Candidates(choice, forward)) {
    // A page that is jumped to may ask where it was entered from while it decides.
    if (choice.page) m_current = candidate;
    if (choice.page && forward) candidate->m_backPage = old->GetPageId();
    const bool available = candidate->IsPageAvailable(forward);
    m_current = available ? candidate : old;
    // An adjacent page gets this only on acceptance. If page 2 refuses on the way from 1 to 3,
    // page 3 remembers page 1, and its default Back goes straight there.
    if (available && forward) candidate->m_backPage = old->GetPageId();
    if (available) break;
  }
  ShowCurrentPage();
  return m_current != old;
}

std::vector<CWizardCEPage*> CWizardCE::Candidates(PageChoice choice, bool forward) const {
  if (choice.page) {
    CWizardCEPage* page = FindPage(choice.page);
    return page ? std::vector{page} : std::vector<CWizardCEPage*>{};
  }
  std::vector<CWizardCEPage*> pages = m_pages;
  if (!forward) std::ranges::reverse(pages);
  const auto current = std::ranges::find(pages, m_current);
  // Of pages 1 to 4 with 3 current, forward leaves 4, and back leaves 2 and then 1. With no
  // current page nothing is left.
  pages.erase(pages.begin(), current == pages.end() ? current : current + 1);
  return pages;
}

void CWizardCE::ShowCurrentPage() {
  m_current->ShowPage(true);
  m_current->PostMessage(kMsgFocusFirstControl);
  RefreshTitle();
}

void CWizardCE::RefreshTitle() {
  const QString pageTitle = m_current ? m_current->GetWindowText() : QString();
  SetWindowText(pageTitle.isEmpty() ? m_title : pageTitle);
}

}  // namespace framework
