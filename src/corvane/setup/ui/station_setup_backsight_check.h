#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CStationSetupWizard;

/// How the backsight check page measures.
enum class BacksightCheckMode { Angle = 0, Full = 1, Point = 2 };

/// The last page of a setup: the surveyor measures the backsight again and sees how well it agrees with the setup.
/// The results are also noted in the job. Finish ends the wizard here.
class CStationSetupBacksightCheck : public CWizardCEPage {
 public:
  explicit CStationSetupBacksightCheck(CStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override { return true; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseMode(BacksightCheckMode mode);
  void OnMeasure();
  [[nodiscard]] bool MeasureAngleCheck();
  [[nodiscard]] bool MeasureFullCheck();
  void ShowSummary();

  CStationSetupWizard& m_wizard;
  BacksightCheckMode m_mode = BacksightCheckMode::Angle;
  QString m_pointName;
  QString m_setupText;
  CResultListControl m_results;
  CDescriptiveMenuButton m_modeButton;
  CCompoundExistingPointControlSmall m_pointRow;
};

}  // namespace corvane
