#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "platform/unset.h"

namespace corvane {

class CHvnLocalizer;
class CHvnProjection;
class CProjectionCalibrationSettings;
class GnssSetup;

/// The calibration solved from its point pairs: with the scale free or fixed to 1, about the centroid or a point.
class CCalibrationSettingsControlPointsTab : public CEasyTabPage {
 public:
  explicit CCalibrationSettingsControlPointsTab(CProjectionCalibrationSettings& dialog);

  /// 1: the scale is fixed to 1.
  int m_scaleChoice = 0;
  /// 1: the horizontal origin is the point named.
  int m_originChoice = 0;
  QString m_originPoint;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowChoices();

  CProjectionCalibrationSettings& m_dialog;
  CCompoundExistingPointControl m_pointRow;
};

/// The similarity keyed in: origin, translation, scale and rotation, the origin as the grid shows it.
class CCalibrationSettingsManualHTab : public CEasyTabPage {
 public:
  explicit CCalibrationSettingsManualHTab(CProjectionCalibrationSettings& dialog);

  void LoadFromCalibration();
  /// The values of the calibration, shown once the page is there.
  void Reload();

  double m_originNorth = platform::kUnset;
  double m_originEast = platform::kUnset;
  double m_translationNorth = platform::kUnset;
  double m_translationEast = platform::kUnset;
  double m_scale = platform::kUnset;
  double m_rotation = platform::kUnset;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CProjectionCalibrationSettings& m_dialog;
  bool m_created = false;
};

/// The inclined plane keyed in: origin, constant and the two slopes in parts per million.
class CCalibrationSettingsManualVTab : public CEasyTabPage {
 public:
  explicit CCalibrationSettingsManualVTab(CProjectionCalibrationSettings& dialog);

  void LoadFromCalibration();
  /// The values of the calibration, shown once the page is there.
  void Reload();

  double m_originNorth = platform::kUnset;
  double m_originEast = platform::kUnset;
  double m_constant = platform::kUnset;
  /// Parts per million, as shown.
  double m_slopeNorthPpm = platform::kUnset;
  double m_slopeEastPpm = platform::kUnset;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CProjectionCalibrationSettings& m_dialog;
  bool m_created = false;
};

/// A one-point calibration by hand: the grid position that the calibration's origin gets, and the rotation, typed or
/// worked out with the projection calculator.
class CCalibrationSettingsCalculatorHTab : public CEasyTabPage {
 public:
  explicit CCalibrationSettingsCalculatorHTab(CProjectionCalibrationSettings& dialog);

  void LoadFromCalibration();
  /// The values of the calibration, shown once the page is there.
  void Reload();

  double m_north = platform::kUnset;
  double m_east = platform::kUnset;
  double m_rotation = platform::kUnset;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnComputeRotation();
  void OnSolveFromControlPoint();
  /// The one-point solution from the control point and its GNSS partner; false, with nothing changed, without both.
  bool SolveFromPair(const QString& controlName);

  CProjectionCalibrationSettings& m_dialog;
  bool m_created = false;
};

/// A page of the method that holds a horizontal and a vertical page, exchanged together. Both take the calibration's
/// values again whenever the page is shown.
template <class HorizontalPage>
class CCalibrationSettingsPairTab : public CEasyTabPage {
 public:
  explicit CCalibrationSettingsPairTab(CProjectionCalibrationSettings& dialog);

  void OnActivate(bool active) override;

  HorizontalPage m_horizontalPage;
  CCalibrationSettingsManualVTab m_verticalPage;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CEasyTab m_tabs;
};

using CCalibrationSettingsManualEntryTab = CCalibrationSettingsPairTab<CCalibrationSettingsManualHTab>;
using CCalibrationSettingsCalculatorTab = CCalibrationSettingsPairTab<CCalibrationSettingsCalculatorHTab>;

/// How a site calibration gets its horizontal and vertical parameters, and which of the two it uses: solved from its
/// control points, keyed in, or, in a localisation, from one point and a rotation. The calibration is the caller's;
/// OK applies the chosen method to it. The job is written to only where a localisation must first be made at the GNSS
/// base, and when the origin point of the solution is marked.
class CProjectionCalibrationSettings : public CDialogCE {
 public:
  enum class Method { ControlPoints = 0, ManualEntry = 1, Calculator = 2 };

  CProjectionCalibrationSettings(const JobHandle& job, CHvnLocalizer& calibration, bool onProjection,
                                 Window* owner = nullptr);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CHvnProjection& Engine() const;
  [[nodiscard]] const GnssSetup& Gnss() const;

  [[nodiscard]] CHvnLocalizer& GetCalibration() const { return m_calibration; }
  /// After OK: the method that was applied.
  [[nodiscard]] Method GetMethod() const { return m_method; }
  [[nodiscard]] bool UsesHorizontal() const { return m_useHorizontal; }
  [[nodiscard]] bool UsesVertical() const { return m_useVertical; }
  /// Whether a page's values are read: always when loading, else only for the part in use.
  [[nodiscard]] bool ExchangesHorizontal(const CDataExchange& dx) const;
  [[nodiscard]] bool ExchangesVertical(const CDataExchange& dx) const;
  /// Makes the localisation at the GNSS base that a calibration by hand stands on, when the job has none of its own.
  [[nodiscard]] bool EnsureLocalisationAtBase();
  /// The calculator's vertical page shows the calibration's values again.
  void ReloadCalculatorVertical() { m_calculatorPage.m_verticalPage.Reload(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool IsLocalisationMode() const;
  void OnMethodChosen();
  [[nodiscard]] bool RefusesMethod() const;
  [[nodiscard]] bool RefusesParts() const;
  [[nodiscard]] bool ApplyMethod();
  [[nodiscard]] bool ApplyControlPoints();
  [[nodiscard]] bool ApplyManualEntry();
  [[nodiscard]] bool ApplyCalculator();
  void ApplyVertical(const CCalibrationSettingsManualVTab& page);

  JobHandle m_job;
  CHvnLocalizer& m_calibration;
  bool m_onProjection;
  Method m_method = Method::ControlPoints;
  bool m_useHorizontal = false;
  bool m_useVertical = false;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CCalibrationSettingsControlPointsTab m_controlPointsPage{*this};
  CCalibrationSettingsManualEntryTab m_manualPage{*this};
  CCalibrationSettingsCalculatorTab m_calculatorPage{*this};
};

}  // namespace corvane
