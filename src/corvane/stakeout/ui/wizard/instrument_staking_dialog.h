#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/wizard/instrument_stakeout.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Hands one design point to a total station that shows the stakeout itself: shows the values to set out from the
/// station of the job's setup, sends them, and ends with OK when the surveyor is ready to measure. `designName` names
/// what is set out on the design line: the design point, or the target of a line or road.
class CInstrumentStakingDlg : public CDialogCE {
 public:
  CInstrumentStakingDlg(const JobHandle& job, const CLocation& design, QString designName, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnAccept();
  void OnResend();
  void Send();
  void FillTexts();
  /// The current target's constant, in metres.
  [[nodiscard]] double PrismConstant() const;
  /// How the setup turns a grid distance from the station into the one the instrument measures.
  [[nodiscard]] StakeDistanceAdjustment GroundReduction() const;
  [[nodiscard]] CurrentSetup& Setup() const { return m_job.Setup(); }

  JobHandle m_job;
  CCompoundSmartTargetsCtrl m_targetRow;
  QString m_setupText;
  QString m_designLine;
  QString m_setOutLine;
  CLocation m_designLocation;
  QString m_designName;
  double m_targetHeightAtSend = kUnset;
};

}  // namespace corvane
