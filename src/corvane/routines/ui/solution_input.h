#pragma once

#include "corvane/namespace.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CPointRecord;
class CPreviewMapCtrl;
class CResultListControl;
class CSolutionDialog;

/// Where a routine shows its results, or its map: on the dialog's own tab, nowhere, or on a control of the page.
template <class Control>
struct PagePlace {
  [[nodiscard]] static PagePlace Tab() { return {}; }
  [[nodiscard]] static PagePlace None() { return {.m_none = true}; }
  [[nodiscard]] static PagePlace Own(Control& control) { return {.m_control = &control}; }
  [[nodiscard]] bool IsTab() const { return !m_none && !m_control; }

  bool m_none = false;
  Control* m_control = nullptr;
};

/// A page of the solution dialog's tabs. OK on any of them ends the dialog.
class CSolutionTabPage : public CEasyTabPage {
 public:
  explicit CSolutionTabPage(DialogId layout, Window* owner = nullptr);

  [[nodiscard]] virtual QString GetTabTitle() const = 0;
  [[nodiscard]] virtual int GetTabImage() const { return 0; }

 protected:
  void OnOK() override;
};

/// The base of every routine: an input page that runs in the solution dialog, beside a results page and a map.
/// A page is made on the heap by its command and handed to `RunSolutionPage`, which deletes it with the dialog.
class CSolutionInput : public CSolutionTabPage {
 public:
  explicit CSolutionInput(DialogId layout, Window* owner = nullptr);
  ~CSolutionInput() override;

  /// The routine's title, the dialog's caption.
  [[nodiscard]] virtual QString GetTitle() const { return {}; }
  [[nodiscard]] QString GetTabTitle() const override;

  [[nodiscard]] virtual PagePlace<CResultListControl> GetOwnResultList() {
    return PagePlace<CResultListControl>::Tab();
  }
  [[nodiscard]] virtual PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() { return PagePlace<CPreviewMapCtrl>::Tab(); }

  /// The dialog that holds the page, or null before it is shown.
  [[nodiscard]] CSolutionDialog* GetSolutionDialog() const;
  /// The list that the routine writes its results to; null when it shows none.
  [[nodiscard]] CResultListControl* GetResultList();
  /// The map that the routine draws on; null when it has none.
  [[nodiscard]] CPreviewMapCtrl* GetMapCtrl();
  /// Closes the solution dialog.
  void EndSolution(DialogResult result);

  /// Which of these the tool bar of the solution dialog shows. They hide the framework's.
  void ShowOkCancelButtons();
  void ShowSettingsButton();
  [[nodiscard]] bool IsOkShown() const { return m_okShown; }
  [[nodiscard]] bool IsSettingsShown() const { return m_settingsShown; }

  /// Centres the map on the point and brings the map forward; false without a point.
  bool OnShowPointOnMap(const CPointRecord* point);

  /// The routine's map offers its snapping tool, so that the surveyor can pick what was measured on the drawing. A page
  /// may ask before its map exists; the map takes the tool when it is made.
  void OfferMapSnapping();
  [[nodiscard]] bool OffersMapSnapping() const { return m_offersMapSnapping; }

 protected:
  /// Sends Cancel to the dialog, which asks `QueryCancel` first.
  void OnCancel() override;

 private:
  bool m_okShown = false;
  bool m_settingsShown = false;
  bool m_offersMapSnapping = false;
};

/// The results tab.
class CSolutionList : public CSolutionTabPage {
 public:
  CSolutionList();
  ~CSolutionList() override;

  [[nodiscard]] QString GetTabTitle() const override;
  [[nodiscard]] int GetTabImage() const override { return 1; }
  [[nodiscard]] CResultListControl& GetList() { return *m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::unique_ptr<CResultListControl> m_list;
};

/// The map tab, on which the routine draws its previews.
class CSolutionView : public CSolutionTabPage {
 public:
  CSolutionView();
  ~CSolutionView() override;

  [[nodiscard]] QString GetTabTitle() const override;
  [[nodiscard]] int GetTabImage() const override { return 2; }
  [[nodiscard]] CPreviewMapCtrl& GetMap() { return *m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  std::unique_ptr<CPreviewMapCtrl> m_map;
};

}  // namespace corvane
