#pragma once

#include "corvane/namespace.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;

/// What closing a level loop on a benchmark gives: the two benchmarks and their elevations, the sight lengths, the
/// loop's length, the allowed misclosure and the misclosure, with the figures that break the level settings marked.
/// OK closes the loop; Cancel leaves it open. It writes the allowed misclosure into the totals, which stay the
/// caller's.
class CLevelCloseLoopDlg : public CDialogCE {
 public:
  CLevelCloseLoopDlg(const CCorvaneDoc& job, QString loopName, LevelLoopTotals& totals);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillClosingList();
  void OnCloseLoop();

  const CCorvaneDoc& m_job;
  CResultListControl m_results;
  /// The misclosure and its allowance, as shown, when the one is more than the other.
  QString m_loopName;
  LevelLoopTotals& m_totals;
};

}  // namespace corvane
