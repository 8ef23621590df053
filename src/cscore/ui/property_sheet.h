#pragma once

#include <memory>
#include <vector>

#include "cscore/namespace.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"

namespace cscore {

class CPropertyPageEx2;
class CVARNUDoc;
class CVARNURecord;

/// The sheet in which a record is edited: its pages check their fields when they are left and write them into the
/// record only when the whole sheet is confirmed. A read-only sheet shows the record and stores nothing. As a wizard,
/// for a new record, it shows one page at a time with Back, Next and Finish, and Finish counts as OK.
class CPropertySheetEx2 : public framework::CDialogCEShared {
 public:
  CPropertySheetEx2(platform::TextId caption, bool readOnly, Window* parent = nullptr);
  ~CPropertySheetEx2() override;

  /// The page is borrowed. A page that joins a wizard while it is shown is created when it is first shown.
  void AddPage(CPropertyPageEx2& page, const QString& title = {});
  /// Takes the page out of the sheet, also while the sheet is shown, but never the page that is shown; it is no
  /// longer stored at the end.
  void RemovePage(CPropertyPageEx2& page);
  int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
  CPropertyPageEx2* GetPage(int index) const;
  /// -1 for a page that is not in the sheet.
  int GetPageIndex(const CPropertyPageEx2& page) const;
  /// Before the sheet is shown.
  void SetWizardMode(bool wizard) { m_Wizard = wizard; }
  bool IsWizard() const { return m_Wizard; }
  bool IsReadOnly() const { return m_ReadOnly; }
  CPropertyPageEx2* GetFirstPage() const { return m_Pages.empty() ? nullptr : m_Pages.front(); }
  CPropertyPageEx2* GetLastPage() const { return m_Pages.empty() ? nullptr : m_Pages.back(); }
  CPropertyPageEx2* GetActivePage() const;
  /// The index of the page shown, or of the one being made to be shown; -1 before any.
  int GetActiveIndex() const { return ActiveIndex(); }
  /// Shows and disables the button, when the sheet has it.
  void ShowDisabledButton(ControlId id);
  /// Which of a wizard's Back, Next and Finish may be pressed, for sheets whose pages decide it themselves.
  void SetWizardButtons(bool back, bool next, bool finish);

  /// Stores every page that has been shown and not left backwards, unless the sheet is read-only.
  virtual void ApplyPages();

  framework::DialogResult DoModal() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  /// After each turn of a wizard's page: Back but on the first, Next but on the last, Finish on the last.
  virtual void UpdateWizardButtons();

 private:
  int ActiveIndex() const;
  /// The active page's fields are saved and, unless going back or read-only, checked.
  bool LeaveActivePage(bool back);
  void OnBack();
  void OnNext();
  void OnFinish();

  platform::TextId m_Caption;
  bool m_ReadOnly;
  bool m_Wizard = false;
  int m_Entering = -1;
  std::vector<CPropertyPageEx2*> m_Pages;
  std::vector<QString> m_Titles;
  std::unique_ptr<framework::CEasyTab> m_Tabs;
};

/// A page of a record sheet.
class CPropertyPageEx2 : public framework::CEasyTabPage {
 public:
  CPropertyPageEx2(platform::DialogId layout, CPropertySheetEx2& sheet);

  /// Writes the page's values into the record; the same when repeated.
  virtual void StorePage() = 0;
  /// Tests the values and tells of the first fault; whether the page may be left.
  virtual bool ValidatePage() = 0;

  CPropertySheetEx2& GetSheet() const { return m_Sheet; }
  bool IsInitialised() const { return m_Initialised; }
  bool IsVisited() const { return m_Visited; }
  void OnActivate(bool active) override;
  /// Saves and checks the page; false keeps it.
  bool OnKillActive(bool back);
  /// Puts the focus on the control and tells the surveyor, unless the text is none.
  void ReportFieldError(ControlId control, platform::TextId message);

 protected:
  void OnInitDialog() override;

 private:
  CPropertySheetEx2& m_Sheet;
  bool m_Initialised = false;
  bool m_Visited = false;
};

/// A sheet that edits one record entry of a document.
class CVARNUPropertySheet : public CPropertySheetEx2 {
 public:
  CVARNUPropertySheet(platform::TextId caption, CVARNUDoc& document, CVARNURecord* entry, bool readOnly,
                      Window* parent = nullptr)
      : CPropertySheetEx2(caption, readOnly, parent), m_Entry(entry), m_Document(document) {}

  CVARNURecord* GetEntry() const { return m_Entry; }
  CVARNUDoc& GetDocument() const { return m_Document; }

 private:
  CVARNURecord* m_Entry;
  CVARNUDoc& m_Document;
};

/// A page of a record sheet, in the settings' dialog font.
class CVARNUPropertyPage : public CPropertyPageEx2 {
 public:
  using CPropertyPageEx2::CPropertyPageEx2;

 protected:
  void OnInitDialog() override;
};

}  // namespace cscore
