#pragma once

#include <optional>

#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// The row with the list of quick-code pages of one family, descriptions or feature codes, and the commands that add
/// pages. Choosing a page makes it the family's current one; the screen hears of it as a command with the row's id
/// and reloads its keys. Bind it with DDX_CompoundControl.
class CCompoundPageControl : public CCompoundControl {
 public:
  static constexpr ControlId kPageList{1136};

  explicit CCompoundPageControl(bool features);

  /// Lists the pages of the other family from the next fill on, as the screen switches between them.
  void SetFeatures(bool features) { m_features = features; }

  /// Fills the list and selects the current page; gives its index.
  int FillQuickCodePageList();
  /// False when the current page was none of the list and had to change to the first.
  bool EnsureCurrentPageValid();

 protected:
  void OnInitDialog() override;
  void PrepareMenu(Menu& menu) override;
  void ExchangeState(RowState& state) override;

 private:
  void OnPageChosen();
  void NewPage();
  void RenamePage();
  void DeletePage();
  [[nodiscard]] QString SelectedPage() const;
  /// The name typed, trimmed, once it is fit for a page; none on Cancel. `own` is the name of the page renamed.
  [[nodiscard]] std::optional<QString> AskPageName(TextId prompt, const QString& proposal, const QStringList& names,
                                                   const QString& own);
  void ShowNewCurrentPage(const QString& name);
  void Notify();

  bool m_features;
};

}  // namespace corvane
