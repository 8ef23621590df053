#pragma once

#include <QPointer>

#include "framework/ui/dialog.h"

class QBoxLayout;
class QTabBar;

namespace framework {

class CEasyTab;

/// A page of a tab control. Enter and Escape never end it; they go to the screen round it.
class CEasyTabPage : public CDialogCE {
 public:
  explicit CEasyTabPage(DialogId layout, Window* owner = nullptr);

  /// The page became, or stopped being, the one that is shown. The base remembers and restores the focus.
  virtual void OnActivate(bool active);
  /// The dialog that holds the tab control, or null.
  [[nodiscard]] Window* GetScreen() const { return GetParent() ? GetParent()->GetParent() : nullptr; }
  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
  [[nodiscard]] bool IsPage() const override { return true; }

 private:
  friend class CEasyTab;

  WindowHandle m_rememberedFocus = WindowHandle::None;
};

enum class TabPresentation {
  Tabs = 0,
  PageList = 1,   ///< A drop-down list between two arrows, for more pages than tabs would fit.
  Invisible = 2,  ///< The program turns the pages.
};

enum class TabValidation {
  SelectedPage = 0,  ///< The screen's exchange takes in the selected page.
  OnPageChange = 1,  ///< The same, and a page must save its controls before it is left.
  AllPages = 2,      ///< The screen's exchange takes in every page.
};

/// A <tabs> element's control. It creates the pages' windows but does not own the pages. When the surveyor has turned
/// to another page, the parent gets Notification::Select.
class CEasyTab : public QWidget, public Window {
 public:
  explicit CEasyTab(TabPresentation presentation = TabPresentation::Tabs);
  ~CEasyTab() override;

  /// The tab's index, or -1. A page put in at index 0 is shown.
  int AddPage(const QString& title, CEasyTabPage& page, int index = -1);
  /// The same, from another layout than the page's own.
  int AddPage(const QString& title, CEasyTabPage& page, DialogId layout, int index = -1);
  /// A tab for a page whose window exists already, or for none.
  int InsertTab(const QString& title, CEasyTabPage* page, int index = -1);
  /// Hides the page. If it was the selected one, its neighbour is selected but not shown until `SetActivePage`.
  CEasyTabPage* RemovePage(int index);
  void RemoveAllPages();

  [[nodiscard]] int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
  [[nodiscard]] int GetCurSel() const { return m_selected; }
  [[nodiscard]] QString GetTitle(int index) const { return IsTab(index) ? m_tabs[index].title : QString(); }
  /// False when the program turns the pages and the surveyor sees no titles.
  [[nodiscard]] bool ShowsTitles() const { return m_tabBar || m_listBar; }
  void SetTitle(int index, const QString& title);
  /// The icon beside the title, on tabs only.
  void SetIcon(int index, IconId icon);
  [[nodiscard]] CEasyTabPage* GetPage(int index) const { return IsTab(index) ? m_tabs[index].page.data() : nullptr; }
  [[nodiscard]] CEasyTabPage* GetActivePage() const { return GetPage(m_selected); }

  /// False when the page is shown already, or the one being left refuses.
  bool SetActivePage(int index);
  bool SelectPage(const CEasyTabPage& page);
  /// What a tap on a tab does.
  void TurnTo(int index);
  /// One page on or back, wrapping round.
  void TurnBy(int step);

  void SetValidateOnPageChange(TabValidation validation) { m_validation = validation; }
  void SetClickSound(bool click) { m_clickSound = click; }
  /// Asked after the page being left has agreed; false keeps that page.
  void SetPageChangeGuard(std::function<bool()> guard) { m_guard = std::move(guard); }
  void EnablePages(bool enable);
  void CallActivePageOK();

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PostDestroy() override;

 private:
  friend class CEasyTabPage;
  friend void DDX_EasyTab(CDataExchange& dx, ControlId id, CEasyTab& tabs);
  struct PageListBar;
  struct Tab {
    QString title;
    QPointer<CEasyTabPage> page;
    IconId icon;
  };

  [[nodiscard]] bool IsTab(int index) const { return index >= 0 && index < GetItemCount(); }
  [[nodiscard]] bool IsShowing(int index) const;
  bool MayLeavePage();
  bool TurnByKey(VirtualKey key);
  void ShowPage(int index);
  static void Deactivate(CEasyTabPage& page);
  void RefreshTitles();

  std::vector<Tab> m_tabs;
  int m_selected = -1;
  TabValidation m_validation = TabValidation::OnPageChange;
  bool m_clickSound = true;
  std::function<bool()> m_guard;
  QBoxLayout* m_column;
  QTabBar* m_tabBar = nullptr;
  std::unique_ptr<PageListBar> m_listBar;
};

/// Binds the control the first time round, and exchanges its pages. A page that refuses is shown.
void DDX_EasyTab(CDataExchange& dx, ControlId id, CEasyTab& tabs);

}  // namespace framework
