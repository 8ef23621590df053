#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CLevelLoopObject;
class CLevelNewWizard;

/// Where the surveyor chooses the level loop to work in: the job's loops, a summary of the chosen one, and the
/// commands to start a new loop, to make an open loop current and to see a loop's level book. OK after a loop was
/// started or opened.
class CLevelOpenNewDlg : public CDialogCE {
 public:
  explicit CLevelOpenNewDlg(const JobHandle& job);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnNewLoop();
  void OnOpenLoop();
  void OnLoopNotes();
  void OnLoopChanged();
  void ShowClosedLoop(const CLevelLoopObject& loop);
  void ShowOpenLoop(const CLevelLoopObject& loop);
  [[nodiscard]] QString SelectedName() const;

  JobHandle m_job;
  CCustomComboBox m_loops;
  int m_selected = -1;
  QString m_text;
  CResultListControl m_summary;
};

/// The name of a new loop and its control benchmark, a point whose elevation was keyed in.
class CLevelNewSetup : public CWizardCEPage {
 public:
  explicit CLevelNewSetup(const JobHandle& job);

  PageChoice OnWizardNext() override;
  /// The benchmark can open a loop; otherwise false, after the reason.
  [[nodiscard]] bool CheckBenchmark() const;

  QString m_loopName;
  QString m_benchmarkName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  JobHandle m_job;
  CCompoundExistingPointControl m_benchmark;
};

/// What the new loop will be, and its notes; finishing opens the loop.
class CLevelNewCommit : public CWizardCEPage {
 public:
  CLevelNewCommit(const JobHandle& job, CLevelNewSetup& setup);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

  QString m_notes;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  JobHandle m_job;
  CLevelNewSetup& m_setup;
  QString m_loopText;
  QString m_benchmarkText;
};

/// Starts a level loop: its name, its control benchmark and its notes. OK once the loop was opened, as the current
/// loop.
class CLevelNewWizard : public CWizardCE {
 public:
  explicit CLevelNewWizard(const JobHandle& job);

  [[nodiscard]] const QString& GetBenchmarkName() const { return m_setup.m_benchmarkName; }

 private:
  CLevelNewSetup m_setup;
  CLevelNewCommit m_commit;
};

}  // namespace corvane
