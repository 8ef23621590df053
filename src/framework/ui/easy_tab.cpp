/*
 * Keeps a row of titled tabs and shows the selected one's page under a tab bar, a drop-down list
 * between arrows, or no bar at all. The surveyor's taps and keys come to TurnTo, which calls
 * SetActivePage; there the page being left may refuse, and otherwise ShowPage swaps the two.
 * m_tabs and m_selected hold the state and RefreshTitles copies them to the bar, so it has to
 * follow a change to either. DDX_EasyTab runs the pages' exchanges as part of the screen's.
 */
#include "framework/ui/easy_tab.h"

#include <algorithm>

#include <QBoxLayout>
#include <QMouseEvent>
#include <QTabBar>

#include "framework/system/main_window.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/icons.h"
#include "platform/ui/theme.h"
#include "platform/ui/wait_cursor.h"

namespace framework {
namespace {

constexpr ControlId kPrevious{11};
constexpr ControlId kPageList{12};
constexpr ControlId kNext{13};

int PageStep(VirtualKey key) {
  return key == VirtualKey::PageDown || key == VirtualKey::Right || key == VirtualKey::Down ? 1 : -1;
}

}  // namespace

CEasyTabPage::CEasyTabPage(DialogId layout, Window* owner) : CDialogCE(layout, owner) {
  SetLogUsage(false);
  OnMessage(kMsgGetTemplateId, [this] { return SendToParent(kMsgGetTemplateId); });
  // AddPage posts this, so another page may be showing by the time it arrives, and a hidden page
  // must not take the focus.
  OnMessage(kMsgFocusFirstControl, [this] {
    if (IsShown()) SetFocus();
    return true;
  });
}

void CEasyTabPage::OnActivate(bool active) {
  if (!active) return EndUsageEvent();
  if (Window* remembered = FromHandle(m_rememberedFocus)) {
    remembered->SetFocus();
  } else if (Window* first = FindFirstTabStop()) {
    first->SetFocus();
  }
  BeginUsageEvent();
}

// Page keys pressed inside a page go to the tab control round it. When the program turns the
// pages, TurnByKey gives false, and the key is not offered to the base class either.
bool CEasyTabPage::PreTranslateMessage(const KeyEvent& key) {
  auto* tabs = dynamic_cast<CEasyTab*>(GetParent());
  if (!tabs || !key.down || !key.IsPageKey() || ArePageKeysPassedThrough()) return CDialogCE::PreTranslateMessage(key);
  return tabs->TurnByKey(key.key);
}

// The row joins the column at once and belongs to it from then on, but its three controls wait for
// AttachTo, which needs the tab control's window.
struct CEasyTab::PageListBar {
  explicit PageListBar(QBoxLayout& column) : controls(new QHBoxLayout) {
    previous.SetIcon(GlyphIcon("chevron_left"));
    next.SetIcon(GlyphIcon("chevron_right"));
    SetStyleRole(titles, "heading");
    controls->setSpacing(kControlSpacing);
    column.addLayout(controls);
  }

  /// The controls leave their layout whenever the tab control's window goes.
  void AttachTo(CEasyTab& tabs) {
    const std::pair<Window*, ControlId> parts[] = {{&previous, kPrevious}, {&titles, kPageList}, {&next, kNext}};
    for (const auto& [part, id] : parts) {
      part->Attach(tabs, id);
      part->SetTabStop(false);
      controls->addWidget(&part->Widget(), part == &titles ? 1 : 0);
    }
  }

  PushButton previous;
  CCustomComboBox titles;
  PushButton next;
  QBoxLayout* controls;
};

CEasyTab::CEasyTab(TabPresentation presentation) : Window(this), m_column(new QVBoxLayout(this)) {
  m_column->setContentsMargins({});
  m_column->setSpacing(kScreenMargin);
  if (presentation == TabPresentation::PageList) m_listBar = std::make_unique<PageListBar>(*m_column);
  if (presentation == TabPresentation::Tabs) {
    m_tabBar = new QTabBar;
    m_tabBar->setDrawBase(false);
    m_tabBar->installEventFilter(this);
    m_column->addWidget(m_tabBar);
    setFocusProxy(m_tabBar);
    SetTabStop(true);
  }
  // This has to stay last, because AddPage inserts each page just before it. A page has stretch 1
  // and this has 0, so it fills the height only while no page is shown, and the bar keeps to the
  // top.
  m_column->addStretch();

  OnClick(kPrevious, [this] { TurnBy(-1); });
  OnClick(kNext, [this] { TurnBy(+1); });
  OnSelect(kPageList, [this](const Command& choice) { TurnTo(choice.row); });
  for (const MessageId id : {kMsgEnterKey, kMsgIsValidating, kMsgValidationMode, kMsgGetTemplateId}) {
    OnMessage(id, [this, id](Param wParam, Param lParam) { return SendToParent(id, wParam, lParam); });
  }
  OnMessage(kMsgIsModified, [this] {
    return std::ranges::any_of(Children(), [](Window* page) { return page->SendMessage(kMsgIsModified).As<bool>(); });
  });
  OnMessage(kMsgClearModified, [this] {
    for (Window* page : Children()) page->SendMessage(kMsgClearModified);
  });
}

CEasyTab::~CEasyTab() = default;

int CEasyTab::AddPage(const QString& title, CEasyTabPage& page, int index) {
  return AddPage(title, page, page.GetLayoutId(), index);
}

// If the page's window cannot be created, no tab is added. A page that lands at index 0 is shown
// without asking the old one whether it may be left; one that lands elsewhere stays hidden.
int CEasyTab::AddPage(const QString& title, CEasyTabPage& page, DialogId layout, int index) {
  if (!page.IsWindow() && !page.Create(layout, this)) return -1;
  m_column->insertWidget(m_column->count() - 1, &page, 1);
  page.ShowWindow(false);
  const bool first = m_tabs.empty();
  index = InsertTab(title, &page, index);
  if (index != 0) return index;

  // InsertTab has just raised m_selected from -1 to 0, and ShowPage would take the new page for
  // the one being left.
  if (first) m_selected = -1;
  ShowPage(0);
  page.PostMessage(kMsgFocusFirstControl);
  return 0;
}

int CEasyTab::InsertTab(const QString& title, CEasyTabPage* page, int index) {
  if (!IsTab(index)) index = GetItemCount();
  m_tabs.insert(m_tabs.begin() + index, {title, page});
  // Keeps the same tab selected: with 2 selected, an insertion at 1 or 2 makes it 3, and one at 3
  // changes nothing.
  if (m_selected < 0 || index <= m_selected) ++m_selected;
  RefreshTitles();
  return index;
}

CEasyTabPage* CEasyTab::RemovePage(int index) {
  if (!IsTab(index)) return nullptr;
  CEasyTabPage* page = GetPage(index);
  m_tabs.erase(m_tabs.begin() + index);
  // The count is already one less. Of three tabs with 2 selected, removing 0 gives 1, still the
  // same page, and removing 2 gives 1, the new last. Removing the only tab gives -1.
  if (index < m_selected || m_selected == GetItemCount()) --m_selected;
  if (page) Deactivate(*page);
  RefreshTitles();
  return page;
}

void CEasyTab::RemoveAllPages() {
  while (!m_tabs.empty()) RemovePage(0);
}

void CEasyTab::SetTitle(int index, const QString& title) {
  if (IsTab(index)) m_tabs[index].title = title;
  RefreshTitles();
}

void CEasyTab::SetIcon(int index, IconId icon) {
  if (IsTab(index)) m_tabs[index].icon = icon;
  RefreshTitles();
}

// A selected tab without a page counts as showing. One whose page is hidden, as after RemovePage,
// does not, so SetActivePage can still bring it up.
bool CEasyTab::IsShowing(int index) const {
  return index == m_selected && (!GetPage(index) || GetPage(index)->IsShown());
}

bool CEasyTab::SetActivePage(int index) {
  if (IsShowing(index)) return false;
  const CWaitCursor wait;
  if (!MayLeavePage()) return false;
  if (IsTab(index)) ShowPage(index);
  return true;
}

bool CEasyTab::SelectPage(const CEasyTabPage& page) {
  const auto found = std::ranges::find_if(m_tabs, [&](const Tab& tab) { return tab.page == &page; });
  return found != m_tabs.end() && SetActivePage(static_cast<int>(found - m_tabs.begin()));
}

void CEasyTab::TurnTo(int index) {
  // The drop-down list already stands at the surveyor's choice, so after a refusal it has to be
  // set back to m_selected.
  if (!IsTab(index) || !SetActivePage(index)) return RefreshTitles();
  if (m_clickSound) PlayFeedbackSound(FeedbackSound::KeyClick);
  Notify(Notification::Select, index);
}

void CEasyTab::TurnBy(int step) {
  // Adding the count keeps the remainder from going negative: of four pages, a step of -1 from 0
  // gives 3 % 4 = 3, and +1 from 3 gives 8 % 4 = 0.
  if (!m_tabs.empty()) TurnTo((m_selected + step + GetItemCount()) % GetItemCount());
}

bool CEasyTab::TurnByKey(VirtualKey key) {
  const bool surveyorTurns = m_tabBar || m_listBar;
  if (surveyorTurns) TurnBy(PageStep(key));
  return surveyorTurns;
}

bool CEasyTab::MayLeavePage() {
  CEasyTabPage* page = GetActivePage();
  const bool validates = m_validation == TabValidation::OnPageChange && page && page->IsShown();
  return (!validates || page->UpdateData()) && (!m_guard || m_guard());
}

void CEasyTab::ShowPage(int index) {
  if (AskMainWindow(MainWindowQuestion::WantsScreenNotices)) SendToMainWindow(kMsgScreenChanged);
  CEasyTabPage* old = GetActivePage();
  // The old page is fetched before this and deactivated after it, so its OnActivate(false) already
  // finds the new selection.
  m_selected = index;
  if (old && old->IsShown()) Deactivate(*old);
  RefreshTitles();
  if (CEasyTabPage* page = GetActivePage()) {
    page->ShowWindow();
    page->OnActivate(true);
  }
}

void CEasyTab::Deactivate(CEasyTabPage& page) {
  // Noted before hiding the page takes the focus away.
  const Window* focus = GetFocus();
  page.m_rememberedFocus = page.Contains(focus) ? focus->GetHandle() : WindowHandle::None;
  page.ShowWindow(false);
  page.OnActivate(false);
}

void CEasyTab::RefreshTitles() {
  if (m_tabBar) {
    while (m_tabBar->count() > GetItemCount()) m_tabBar->removeTab(0);
    while (m_tabBar->count() < GetItemCount()) m_tabBar->addTab({});
    for (int index = 0; index < GetItemCount(); ++index) {
      m_tabBar->setTabText(index, GetTitle(index).replace("&", "&&"));
      const IconId icon = m_tabs[index].icon;
      m_tabBar->setTabIcon(index, icon ? LoadIcon(icon) : QIcon());
    }
    m_tabBar->setCurrentIndex(m_selected);
    // A hidden tab bar does not tell its layout that its tabs changed, which left it no height in a screen that opens
    // on a page other than its first.
    m_tabBar->updateGeometry();
  }
  if (m_listBar) {
    // The controls need this control's window, and need attaching again when that has been
    // destroyed and made anew, so each refresh checks.
    if (IsWindow() && !m_listBar->titles.IsWindow()) m_listBar->AttachTo(*this);
    m_listBar->titles.ResetContent();
    for (const Tab& tab : m_tabs) m_listBar->titles.AddString(tab.title);
    m_listBar->titles.SetCurSel(m_selected);
  }
}

void CEasyTab::EnablePages(bool enable) {
  for (const Tab& tab : m_tabs) {
    if (!tab.page) continue;
    for (Window* control : tab.page->Children()) control->EnableWindow(enable);
  }
}

void CEasyTab::CallActivePageOK() {
  if (CEasyTabPage* page = GetActivePage()) page->OnOK();
}

bool CEasyTab::PreTranslateMessage(const KeyEvent& key) {
  // Keys inside a page are left to CEasyTabPage::PreTranslateMessage. Arrow keys turn pages only
  // on this control itself, so the drop-down list keeps them for its own entries.
  const bool onBar =
      key.target == this || (key.target && key.target->GetParent() == this && key.target->Kind() != WindowKind::Dialog);
  const bool turns = key.IsPageKey() || (key.IsArrowKey() && key.target == this);
  return key.down && onBar && turns && TurnByKey(key.key);
}

// The tab bar cannot be refused a change, so it is never allowed to make one itself.
bool CEasyTab::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A press beside the tabs gives -1, which TurnTo answers with a mere refresh.
      TurnTo(m_tabBar->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
      return true;
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

void CEasyTab::PostDestroy() {
  m_tabs.clear();
  m_selected = -1;
  RefreshTitles();
}

void DDX_EasyTab(CDataExchange& dx, ControlId id, CEasyTab& tabs) {
  DDX_Control(dx, id, tabs);
  for (int index = 0; index < tabs.GetItemCount(); ++index) {
    CEasyTabPage* page = tabs.GetPage(index);
    const bool takesPart = index == tabs.GetCurSel() || tabs.m_validation == TabValidation::AllPages;
    if (!page || !takesPart || page->UpdateData(dx.IsSaving())) continue;
    if (!tabs.IsShowing(index) && !dx.IsQuiet()) {
      // ShowPage moves the focus to the control the page remembers, so the one focused by the
      // refusal is noted first and given the focus back.
      Window* refused = Window::GetFocus();
      tabs.ShowPage(index);
      if (page->Contains(refused)) refused->SetFocus();
    }
    throw DataExchangeFailure{};  // The page has put the focus where it belongs.
  }
}

}  // namespace framework
