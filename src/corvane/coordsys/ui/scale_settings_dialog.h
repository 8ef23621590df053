#pragma once

#include <array>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "platform/unset.h"

namespace corvane {

class CHvnProjection;
class CScaleSettingsDlg;

/// The job's grid distances are its ground distances.
class CScaleSettingsNoScaleTab : public CEasyTabPage {
 public:
  explicit CScaleSettingsNoScaleTab(CScaleSettingsDlg& dialog);

 private:
  CScaleSettingsDlg& m_dialog;
};

/// One keyed or worked-out factor from grid to ground.
class CScaleSettingsCombinedTab : public CEasyTabPage {
 public:
  explicit CScaleSettingsCombinedTab(CScaleSettingsDlg& dialog);

  double m_factor = 1;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CScaleSettingsDlg& m_dialog;
};

/// A grid scale factor, with each distance reduced to sea level from the project height.
class CScaleSettingsGridSeaLevelTab : public CEasyTabPage {
 public:
  explicit CScaleSettingsGridSeaLevelTab(CScaleSettingsDlg& dialog);

  double m_factor = 1;
  double m_projectHeight = kUnset;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnProjectHeight();

  CScaleSettingsDlg& m_dialog;
};

/// The projection's own factor at each place, about a reference position on the grid.
class CScaleSettingsAutoMapGridTab : public CEasyTabPage {
 public:
  explicit CScaleSettingsAutoMapGridTab(CScaleSettingsDlg& dialog);

  /// Latitude, longitude and height on the local datum.
  std::array<double, 3> m_reference{kUnset, kUnset, kUnset};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnReferencePosition();

  CScaleSettingsDlg& m_dialog;
};

/// The projection's own factor with ground coordinates set up for the job.
class CScaleSettingsAutoMapGroundTab : public CEasyTabPage {
 public:
  explicit CScaleSettingsAutoMapGroundTab(CScaleSettingsDlg& dialog);

 private:
  void OnGroundSetup();

  CScaleSettingsDlg& m_dialog;
};

/// How the job relates grid distances to ground distances: no scale, a fixed combined factor, a grid factor with a
/// reduction to sea level from a project height, or the projection's own factor about a reference position on the grid
/// or with ground coordinates. The caller sets the mode, the factor and the reference before the run and reads them
/// back after OK, and applies them itself. The dialog changes the job directly only to put it into projection mode,
/// run the projection wizard, note a worked-out factor, and set up or remove its ground.
class CScaleSettingsDlg : public CDialogCE {
 public:
  explicit CScaleSettingsDlg(const JobHandle& job, Window* parent = nullptr);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CHvnProjection& Engine() const;

  /// The values of the engine's scale modes.
  int m_mode = 0;
  double m_factor = 1;
  /// In the automatic mode: whether the job works in ground coordinates rather than on the grid.
  bool m_ground = false;
  /// Latitude, longitude and height on the local datum; of the sea-level mode only the height, its project height.
  std::array<double, 3> m_reference{kUnset, kUnset, kUnset};

  void SelectMode(ControlId command);
  void ShowModePage();
  /// Whether the job has a projection to work the scale out on, choosing one if the surveyor wishes.
  [[nodiscard]] bool EnsureProjection();
  void OnDefineProjection();
  /// Works out a factor at a point with the projection calculator, and notes it in the job; false without one.
  [[nodiscard]] bool CalculateFactor(bool gridFactorOnly, double& factor);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  /// A job in calibration-only mode that holds a record is refused; any other is put into projection mode.
  [[nodiscard]] bool SwitchToProjectionMode();
  /// After the projection was chosen: a new one clears the station setup and the grid's reference.
  void TakeNewProjection(bool changed);

  JobHandle m_job;
  CDescriptiveMenuButton m_modeMenu;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CScaleSettingsNoScaleTab m_noScalePage{*this};
  CScaleSettingsCombinedTab m_combinedPage{*this};
  CScaleSettingsGridSeaLevelTab m_gridSeaLevelPage{*this};
  CScaleSettingsAutoMapGridTab m_autoGridPage{*this};
  CScaleSettingsAutoMapGroundTab m_autoGroundPage{*this};
};

}  // namespace corvane
