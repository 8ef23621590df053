#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class CStationSetupWizard;

/// How the backsight check page measures.
enum class BacksightCheckMode { Angle = 0, Full = 1, Point = 2 };

/// The last page of a setup: the surveyor measures the backsight, or another known point, again and sees how well it
/// agrees with the setup. The results are also noted in the job. Finish ends the wizard here.
class CStationSetupBacksightCheck : public CWizardCEPage {
 public:
  /// Checks the setup of `job`; `wizard` is null outside the station setup wizard.
  CStationSetupBacksightCheck(const JobHandle& job, CStationSetupWizard* wizard, DialogId layout = kLayout);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override { return true; }
  /// The instrument's measure key presses Measure while the page is shown.
  void OnLeave() override;

  /// Set by the station check, which cannot start a new setup.
  bool m_hostedByStationCheck = false;
  QString m_pointName;

 protected:
  static constexpr DialogId kLayout{21030};

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

  // Each is true when a measurement was taken and reported.
  [[nodiscard]] virtual bool MeasureAngleCheck();
  [[nodiscard]] virtual bool MeasureFullCheck();
  [[nodiscard]] virtual bool MeasurePointCheck();

  /// The measurement, with the turn of an instrument that takes the backsight shot by itself.
  [[nodiscard]] bool TakeBacksightShot(CShotData& shot);
  /// The program's own shot to the backsight, keyed in on a manual instrument, through the backsight's own target.
  [[nodiscard]] bool TakeShotOfBacksight(CShotData& shot) const;
  void ReportFullCheck(const CShotData& shot, bool withSound);

  JobHandle m_job;
  CStationSetupWizard* m_wizard;
  CResultListControl m_results;

 private:
  void ChooseMode(BacksightCheckMode mode);
  void OnMeasure();
  void ShowSummary();
  void OnAddSet();

  BacksightCheckMode m_mode = BacksightCheckMode::Angle;
  QString m_setupText;
  CDescriptiveMenuButton m_modeButton;
  CCompoundExistingPointControlSmall m_pointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
};

/// The check page of a setup that exists, which turns a motorised instrument to what it checks and back again, and
/// can reset the circle. Next leaves the setup and starts a new one.
class CStationSetupBacksightCheckOrStart : public CStationSetupBacksightCheck {
 public:
  CStationSetupBacksightCheckOrStart(const JobHandle& job, CStationSetupWizard* wizard);

  PageChoice OnWizardNext() override;

 protected:
  void OnInitDialog() override;
  void PostDestroy() override;
  bool MeasureAngleCheck() override;
  bool MeasureFullCheck() override;
  bool MeasurePointCheck() override;

 private:
  /// Only an instrument that turns, and does not take backsight shots by itself, is turned.
  bool TurnToPoint(const QString& name);
  /// False keeps the surveyor on the page.
  bool TurnBack(bool ask);
  void OnResetCircle();
  [[nodiscard]] bool CanResetCircle() const;

  bool m_turned = false;
  double m_firstCircle = kUnset;
  double m_firstZenith = kUnset;
  double m_lastZenith = kUnset;
};

}  // namespace corvane
