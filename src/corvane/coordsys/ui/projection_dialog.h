#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CHvnProjection;
class CProjectionDlg;

/// The page of a job in localisation mode: the localisation in force, its ground height and its heights.
class CProjectionDlgLocalization : public CDialogCE {
 public:
  explicit CProjectionDlgLocalization(CProjectionDlg& owner);

  void Refresh();

 private:
  void OnDetails();
  void OnSetup();
  void OnHeights();

  CProjectionDlg& m_owner;
};

/// The page of a job in projection mode: the zone or site in force, its ground and its heights.
class CProjectionDlgPlane : public CDialogCE {
 public:
  explicit CProjectionDlgPlane(CProjectionDlg& owner);

  void Refresh();

 protected:
  void OnInitDialog() override;

 private:
  void OnDetails();
  void OnGround();
  void OnChooseSystem();
  /// Fits the projection to the job's control points through the GNSS quick-start survey.
  void OnCalibrate();

  CProjectionDlg& m_owner;
};

/// The job's coordinate system, and the hub from which the surveyor changes it: one page for each horizontal mode,
/// and the switch between them.
class CProjectionDlg : public CDialogCE {
 public:
  explicit CProjectionDlg(const JobHandle& job, Window* owner = nullptr);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] CHvnProjection& Engine() const;

  /// Asks before a coordinate system in force is given up. False when the surveyor keeps it.
  bool SwitchMode(int mode);
  void ShowPage();
  /// In projection mode the projection wizard; in a localisation the calibration of the GNSS quick-start survey.
  void RunCalibrationWizard();

  bool QueryCancel() override { return true; }

 protected:
  void OnInitDialog() override;

 private:
  JobHandle m_job;
  CProjectionDlgLocalization m_localizationPage{*this};
  CProjectionDlgPlane m_planePage{*this};
  int m_currentMode = 0;
  int m_requestedMode = 0;
};

}  // namespace corvane
