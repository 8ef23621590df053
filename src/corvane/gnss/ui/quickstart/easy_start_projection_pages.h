#pragma once

#include "corvane/coordsys/ui/calibration_point_list.h"
#include "corvane/coordsys/ui/calibration_settings_dialog.h"
#include "corvane/gnss/quickstart/calibration_verdict.h"
#include "corvane/gnss/ui/quickstart/easy_start_pages.h"

namespace corvane {

class CHvnLocalizer;

/// A page that ends the quick-start wizard by settling the job's coordinate system. It keeps watching the receiver,
/// which a control or check point measured from it needs.
class CGpsEasyStartSurveyProjectionPage : public CGpsEasyStartSurveyWizardPage {
 public:
  using CGpsEasyStartSurveyWizardPage::CGpsEasyStartSurveyWizardPage;

 protected:
  enum class PromptOutcome { Measured, Cancelled, BaseLost };

  /// Shows the control prompt, with the status poll stopped. A GNSS base given up meanwhile cancels the wizard.
  PromptOutcome MeasureControlPoint(bool checkMode, CProjectionTransformer* transformer);
};

/// Too few control points for the job's coordinate system, or a job that can start from the base alone: says what is
/// missing and offers to measure it. Finish makes a site at the base, or a one-point calibration.
class CGpsEasyStartSurveyProjectionStatusPage : public CGpsEasyStartSurveyProjectionPage {
 public:
  explicit CGpsEasyStartSurveyProjectionStatusPage(CGpsEasyStartSurveyWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  void RefreshStatus();
  /// Whether the base point is to be used vertically in the calibration, as the surveyor chose here.
  [[nodiscard]] bool UsesBaseVertically() const { return m_bBaseVertical; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowOnePointStart();
  void ShowShortfall();
  void OnToggleBaseVertical();
  void OnMeasureControlPoint();

  bool m_bBaseVertical = false;
};

/// Exactly the control points the coordinate system needs: names them and offers a check point before Finish solves
/// and stores the calibration.
class CGpsEasyStartSurveyProjectionCheckPage : public CGpsEasyStartSurveyProjectionPage {
 public:
  explicit CGpsEasyStartSurveyProjectionCheckPage(CGpsEasyStartSurveyWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  void RefreshCheck();

 protected:
  void OnInitDialog() override;

 private:
  void ShowControlPoints();
  void OnMeasureCheckPoint();
};

/// More control points than needed: the solved calibration with its residuals and a verdict on them. The surveyor may
/// switch pairs off and compute again, measure a check point, or look at the resulting coordinate system.
class CGpsEasyStartSurveyProjectionResultsPage : public CGpsEasyStartSurveyProjectionPage {
 public:
  CGpsEasyStartSurveyProjectionResultsPage(CGpsEasyStartSurveyWizard& wizard, CHvnLocalizer& calibration);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;
  void EvaluateCalibration();
  /// After the wizard's settings applied a method to the calibration: one solved from the control points is
  /// evaluated again; one keyed in or worked out from one point is described, and may be accepted as it is.
  void OnCalibrationSettingsChanged(CProjectionCalibrationSettings::Method method);
  [[nodiscard]] CalibrationFit GetHorizontalFit() const { return m_horizontal; }
  [[nodiscard]] CalibrationFit GetVerticalFit() const { return m_vertical; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  [[nodiscard]] bool CheckSolution();
  /// False when the surveyor took a blunder out, and the evaluation began again.
  [[nodiscard]] bool CheckForBlunders();
  void ShowResidualSummary();
  void ShowVerdict(const QString& text, VerdictIcon icon);
  void ShowFinish(bool show, TextId text);
  void OnPairUseChanged();
  void OnMeasureCheckPoint();
  void OnShowDetails();
  void ShowKeyedCalibration(CProjectionCalibrationSettings::Method method);

  CHvnLocalizer& m_calibration;
  CLocalizationListCtrl m_pairs;
  CalibrationFit m_horizontal = CalibrationFit::NotJudged;
  CalibrationFit m_vertical = CalibrationFit::NotJudged;
};

}  // namespace corvane
