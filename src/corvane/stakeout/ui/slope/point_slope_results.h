#pragma once

#include "corvane/stakeout/ui/slope/staking_results_dialog.h"

namespace corvane {

class CPointSlopeStakingWizardBaseClass;

/// The values of the last point slope solution: the slope used and the one observed, the hinge and the slope
/// direction, the rod's offset from the slope line, and its distance and height from the hinge.
class CPointSlopeStakingResultsDlg : public CStakingResultsDlg {
 public:
  explicit CPointSlopeStakingResultsDlg(CPointSlopeStakingWizardBaseClass& wizard);

 protected:
  void AddSummaryLines() override;
  void AddTemplateCutFillLines() override {}
  void AddOffsetCutFillLines() override {}
  [[nodiscard]] bool IsRoadStake() const override { return false; }

 private:
  CPointSlopeStakingWizardBaseClass& m_wizard;
};

/// Opens the results of the wizard's last solution, modally.
void RunPointSlopeStakingResults(CPointSlopeStakingWizardBaseClass& wizard);

}  // namespace corvane
