#pragma once

#include <array>

#include "corvane/setup/results/result_files.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/data_exchange.h"

namespace corvane {

/// The ground values of whichever job is open, for a screen that was handed no job; a document's setup has its own.
[[nodiscard]] const GroundValues& GroundValuesOfTheOpenJob();

/// The list in which every routine shows its results; the adders are those of ResultLines. Its columns grow with its
/// lines. Set the options before `DDX_ResultList` binds it to a <list>.
class CResultListControl : public CEasyListCtrl, public ResultLines {
 public:
  CResultListControl();

  void SetBoldText(bool bold) { m_boldText = bold; }
  /// Leaves out the unit column; a value then names its unit after it.
  void SetTwoColumns(bool two = true) { m_twoColumns = two; }
  void SetExportAllowed(bool allowed) { m_exportAllowed = allowed; }
  void SetContextMenuShown(bool shown) { m_contextMenuShown = shown; }

  /// Until the list is bound, lines wait in the cache.
  void AddLine(const ResultLabel& label, const QString& value = {}, const QString& unit = {}) override;
  void AddBlankLine() override;
  void DeleteAllLines() override;
  /// Shows the lines that waited. They also stay in the cache.
  void ReplayCache();
  /// Measures only the lines that are new, and makes no column narrower than its text unless the window is too
  /// narrow for all of them, when the labels give way and wrap.
  void AutoSizeColumns() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend void DDX_ResultList(CDataExchange& dx, ControlId id, CResultListControl& list);

  void SetUp();
  void ForgetWidths();
  /// Gives the columns their measured widths, or narrows the labels to the width there is.
  void ApplyWidths();
  void OnExportToText();
  [[nodiscard]] QString Caption();
  [[nodiscard]] std::vector<QStringList> ShownLines() const;

  ResultsLog m_log;
  int m_measuredLines = 0;
  /// The columns' widths as their texts ask.
  std::array<int, 3> m_widths{};
  bool m_labelsWrap = false;
  bool m_boldText = true;
  bool m_twoColumns = false;
  bool m_exportAllowed = true;
  bool m_contextMenuShown = true;
};

void DDX_ResultList(CDataExchange& dx, ControlId id, CResultListControl& list);

/// Asks for a text file beside the job, and whether to add to one that exists, and writes the lines below the caption.
void ExportLinesToText(const QString& caption, const std::vector<QStringList>& lines);

}  // namespace corvane
