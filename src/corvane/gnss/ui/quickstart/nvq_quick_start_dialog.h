#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// Starts a rover of the correction service from a known point: the receiver is given the point's geodetic position and
/// the antenna, and the dialog then waits, polling once a second, until the horizontal precision has stayed within the
/// service's tolerance for six seconds. The opener fills in the antenna before the dialog runs.
class CNvqQuickStartDlg : public CDialogCE {
 public:
  /// Good polls beyond which the position counts as converged.
  static constexpr int kConvergedPolls = 5;

  explicit CNvqQuickStartDlg(const JobHandle& job, Window* parent = nullptr);
  ~CNvqQuickStartDlg() override;

  bool QueryCancel() override;

  CAntenna m_antenna;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  enum class Step { Idle, Running, Converged };

  bool StartTimer();
  void StopTimer();
  void CloseWithResult(DialogResult result);
  void RefreshAntenna();
  [[nodiscard]] bool EditAntenna();
  void OnMeasureToChanged();
  void OnStartStop();
  [[nodiscard]] bool StartQuickStart();
  /// Starts the receiver's quick start at the chosen point, unless one has already failed; the status updates are off.
  [[nodiscard]] bool StartQuickStartAtPoint();
  [[nodiscard]] bool CancelQuickStart();
  void ShowStep(Step step);
  void OnTimerTick();
  /// False when the tick ends here: the receiver gave no status.
  [[nodiscard]] bool CheckStatusResult();
  void FollowConvergence();
  /// The receiver's status screen, with the poll paused.
  void OnStatusButton();

  JobHandle m_job;
  CCompoundExistingPointControl m_pointRow;
  QString m_pointName;
  CRtkStatusOutputData m_status;
  /// Satellites, solution and precision while the surveyor waits for the position to settle.
  CGpsStatusButton m_statusButton{false};
  CPreciseTimer m_timer;
  Step m_step = Step::Idle;
  int m_waitCount = 0;
  int m_errorCount = 0;
  bool m_converged = false;
  int m_goodPrecisionCount = 0;
};

}  // namespace corvane
