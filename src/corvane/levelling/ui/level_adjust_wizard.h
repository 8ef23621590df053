#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/levelling/loop_adjustment.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// A point of the job, whose menu offers no way to make a new one.
class CCompoundExistingPointNoCreateControl : public CCompoundExistingPointControl {
 public:
  CCompoundExistingPointNoCreateControl();
};

/// The closed loop to adjust, the point to start from (its control benchmark, or a later benchmark or foresight
/// point of the loop) and how the misclosure is shared.
class CLevelAdjSetup : public CWizardCEPage {
 public:
  explicit CLevelAdjSetup(const JobHandle& job);

  PageChoice OnWizardNext() override;

  void SelectLoop(const QString& name);
  void CollectStartCandidates();
  [[nodiscard]] bool IsStartCandidate(const QString& name) const;
  [[nodiscard]] LevelAdjustmentRequest Request() const;
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  int m_startMode = 0;  ///< 0 at the control benchmark, 1 elsewhere.
  int m_loopIndex = -1;
  QString m_startPointName;
  QString m_loopName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSelchangeLoop();
  void OnStartChoice();
  void OnStartPointChanged();
  void ShowStartPoint();

  JobHandle m_job;
  QStringList m_candidates;
  int m_method = 0;
  int m_selected = 0;
  CCustomComboBox m_loops;
  CCompoundExistingPointNoCreateControl m_startPoint;
  QString m_descriptionText;
  QString m_elevationText;
};

/// Runs the adjustment as a preview and shows its report; Finish stores it.
class CLevelAdjCommit : public CWizardCEPage {
 public:
  explicit CLevelAdjCommit(CLevelAdjSetup& setup);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CLevelAdjSetup& m_setup;
  CResultListControl m_results;
};

/// Stores the adjustment when it opens and shows the final report.
class CLevelAdjDone : public CDialogCE {
 public:
  explicit CLevelAdjDone(CLevelAdjSetup& setup);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CLevelAdjSetup& m_setup;
  CResultListControl m_results;
};

/// The surveyor's way to adjust a closed level loop: choose, preview, store.
class CLevelAdjWizard : public CWizardCE {
 public:
  explicit CLevelAdjWizard(const JobHandle& job);

 private:
  CLevelAdjSetup m_setup;
  CLevelAdjCommit m_commit{m_setup};
};

/// Shows the adjustment's report lines.
void ShowLevelAdjustmentReport(const LevelAdjustmentOutcome& outcome, CResultListControl& list);

}  // namespace corvane
