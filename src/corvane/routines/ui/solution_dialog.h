#pragma once

#include "corvane/routines/ui/solution_input.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The tabs of the solution dialog: the routine's input page, its results and its map.
class CSolutionTab : public CEasyTab {
 public:
  CSolutionTab();
  ~CSolutionTab() override;

  /// Adds the page at the end, with its title cut to six characters.
  void AddSolutionPage(CSolutionTabPage& page);

  [[nodiscard]] CSolutionList& GetResultsPage() { return m_results; }
  [[nodiscard]] CSolutionView& GetMapPage() { return m_map; }
  CSolutionInput* m_inputPage = nullptr;

 private:
  CSolutionList m_results;
  CSolutionView m_map;
};

/// Runs a routine's input page beside its results and its map.
class CSolutionDialog : public CDialogCE {
 public:
  explicit CSolutionDialog(CSolutionInput& page, Window* owner = nullptr);
  ~CSolutionDialog() override;

  [[nodiscard]] CSolutionTab& GetTabs() { return m_tabs; }
  [[nodiscard]] CSolutionInput& GetInputPage() { return m_page; }
  /// The page is deleted with the dialog.
  void SetOwnsPage() { m_ownsPage = true; }

  enum class Forward { Map = 0, Results = 1 };
  void ShowResultsOrMap(Forward which);

  [[nodiscard]] DialogId GetDialogId() const override;
  [[nodiscard]] unsigned GetHelpId() const override;
  bool CanCloseAll(bool opening) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;
  Param WindowProc(const Message& message) override;
  /// The pages that the dialog adds after the input page.
  virtual void AddPages();
  /// Asked before the dialog is cancelled, after the input page.
  virtual bool QueryCancelPages() { return m_page.QueryCancel(); }

 private:
  void BringForward(CSolutionTabPage& page, Window& control);

  CSolutionTab m_tabs;
  CSolutionInput& m_page;
  bool m_ownsPage = false;
};

/// The solar observation's dialog: an input page and a page of shots, both the caller's, and the results.
class CSolutionShotsDialog : public CSolutionDialog {
 public:
  CSolutionShotsDialog(CSolutionInput& page, CSolutionTabPage& shotsPage);

 protected:
  void AddPages() override;
  bool QueryCancelPages() override;

 private:
  CSolutionTabPage& m_shotsPage;
};

/// Runs the page, made with `new`, in a dialog that deletes it when it closes.
DialogResult RunSolutionPage(CSolutionInput* page);
/// Runs the page, which stays the caller's, as a sub-routine.
DialogResult RunNestedSolutionPage(CSolutionInput& page);
DialogResult RunSolutionShotsPages(CSolutionInput& page, CSolutionTabPage& shotsPage);

}  // namespace corvane
