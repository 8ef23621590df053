#pragma once

#include <QPointer>

#include "framework/ui/dialog.h"

namespace framework {

class CWizardCE;

/// Where Next or Back leads: `kStayOnPage`, `kAdjacentPage`, or the layout id of a page.
struct PageChoice {
  constexpr PageChoice(DialogId target = {}, bool staying = false) : page(target), stay(staying) {}
  friend constexpr bool operator==(const PageChoice&, const PageChoice&) = default;

  DialogId page;
  bool stay;
};

inline constexpr PageChoice kStayOnPage{{}, true};
/// The nearest page in that direction that is available.
inline constexpr PageChoice kAdjacentPage{};

/// A page of a wizard. Its layout's <buttons> hold <back/>, <next/> or <finish/>, and its title is the wizard's while
/// it is shown.
class CWizardCEPage : public CDialogCE {
 public:
  explicit CWizardCEPage(DialogId layout);

  [[nodiscard]] DialogId GetPageId() const { return GetLayoutId(); }
  /// The page from which Next last led here, or none.
  [[nodiscard]] DialogId GetBackPageId() const { return m_backPage; }
  void SetBackPageId(DialogId page) { m_backPage = page; }
  /// Null before `AddPage`.
  [[nodiscard]] CWizardCE* GetWizard() const { return m_wizard; }
  void ShowPage(bool show);
  void SetWindowText(const QString& text) override;
  bool PreTranslateMessage(const KeyEvent& key) override;

  /// The base goes back to where the page was entered from.
  virtual PageChoice OnWizardBack() { return m_backPage; }
  /// The base saves the controls, and stays if they refuse.
  virtual PageChoice OnWizardNext() { return UpdateData() ? kAdjacentPage : kStayOnPage; }
  virtual bool OnWizardFinish() { return UpdateData(); }
  /// The page is about to be shown: it refreshes its controls here, or refuses and is skipped.
  virtual bool IsPageAvailable(bool /*forward*/) { return true; }
  /// The page has been hidden.
  virtual void OnLeave();
  virtual void SelectFirstControl() { SetFocus(); }

 protected:
  void OnOK() override {}
  void PostDestroy() override;
  [[nodiscard]] bool IsPage() const override { return true; }

 private:
  friend class CWizardCE;

  CWizardCE* m_wizard = nullptr;
  DialogId m_backPage;
  QPointer<QWidget> m_buttons;  // Lent to the wizard's tool bar.
};

/// A screen that shows its pages one at a time. It ends with Ok after Finish.
class CWizardCE : public CDialogCE {
 public:
  explicit CWizardCE(Window* owner = nullptr);

  /// The page is borrowed, and usually a member of the derived wizard.
  void AddPage(CWizardCEPage& page);
  void SetStartPage(CWizardCEPage& page) { m_startPage = &page; }
  /// The title for pages that have none.
  void SetTitle(const QString& title);
  [[nodiscard]] const QString& GetTitle() const { return m_title; }
  DialogResult DoModal() override;

  [[nodiscard]] CWizardCEPage* FindPage(DialogId id) const;
  [[nodiscard]] CWizardCEPage* GetCurrentPage() const { return m_current; }
  [[nodiscard]] DialogId GetCurrentPageId() const { return m_current ? m_current->GetPageId() : DialogId{}; }
  [[nodiscard]] CWizardCEPage* GetPageAfterCurrent() const;
  [[nodiscard]] bool IsPastFirstPage() const { return m_current && m_current != m_pages.front(); }

  /// What the pages' buttons do.
  void OnNext();
  void OnBack();
  void Finish();

  [[nodiscard]] unsigned GetHelpId() const override { return m_current ? m_current->GetHelpId() : 0; }
  bool QueryCancel() override { return !m_current || m_current->QueryCancel(); }

 protected:
  /// Finish was accepted, and the wizard is about to close.
  virtual void OnFinish() {}
  void OnInitDialog() override;
  void OnOK() override {}

 private:
  friend class CWizardCEPage;

  void CreatePage(CWizardCEPage& page);
  /// False when it found nowhere to go.
  bool Move(PageChoice choice, bool forward);
  [[nodiscard]] std::vector<CWizardCEPage*> Candidates(PageChoice choice, bool forward) const;
  void ShowCurrentPage();
  void RefreshTitle();

  std::vector<CWizardCEPage*> m_pages;
  CWizardCEPage* m_current = nullptr;
  CWizardCEPage* m_startPage = nullptr;
  QString m_title;
};

}  // namespace framework
