#pragma once

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/wizard/prism_tracking.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The measuring page of the slope staking routines with a total station: takes shots, turns each into a grid
/// location, shows the raw values, keeps the distance-meter mode and the target, and refuses a shot whose target height
/// changed. The deriving page owns the shot and the location and shows the guidance.
class CGunStakingWizardPage : public CWizardCEPage {
 public:
  explicit CGunStakingWizardPage(DialogId layout);
  ~CGunStakingWizardPage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  bool CanCloseAll(bool opening) override;

  /// The rod of the shot from the current setup; the null location without a distance.
  static void ComputeMeasuredLocation(CLocation& location, const CShotData& shot);
  void RememberTargetHeight();
  /// False, after message 1240, with the shot invalidated and the guidance shown again, when the target height changed.
  [[nodiscard]] bool CheckTargetHeight();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

  virtual void ResetStatus() {}
  virtual void ShowShotValues();
  virtual void FormatShotValues();
  [[nodiscard]] virtual CLocation& GetMeasuredLocation() = 0;
  [[nodiscard]] virtual CShotData& GetShotRecord() = 0;
  virtual void OnTrackingPosition(const CLocation& location, const CShotData& shot) = 0;
  virtual void OnShotTaken() = 0;
  virtual void OnShotCleared() {}
  [[nodiscard]] virtual bool CanFinishPage() { return true; }
  [[nodiscard]] virtual bool CanActivatePage(bool /*forward*/) { return true; }
  virtual void ClearShot();
  virtual void OnMeasure();
  virtual void OnSuspendMessage();
  virtual void OnResumeMessage();
  void StartUpdates() override {}
  void StopUpdates() override {}

  void TakeShotIn(const CShotData& shot);
  void ShowEdmMode();

  bool m_holdTargetExchange = false;
  bool m_useTargetControl = true;
  double m_targetHeightAtShot = kUnset;
  CEdmMode m_edmMode;

 private:
  void OnEdmModeChosen(const CEdmMode& mode);

  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
  QString m_horizontalAngle;
  QString m_slopeDistance;
  QString m_zenith;
  bool m_registered = false;
};

/// The robotic variant, which tracks the prism every 100 ms unless the surveyor updates by hand. A deriving page
/// binds the tracking timer's tick to `OnTrackingTimer`.
class CRemoteStakingWizardPage : public CGunStakingWizardPage {
 public:
  explicit CRemoteStakingWizardPage(DialogId layout);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

 protected:
  void ResetStatus() override;
  void OnMeasure() override;
  void OnSuspendMessage() override;
  void OnResumeMessage() override;
  void OnDestroy() override;
  void StartUpdates() override;
  void StopUpdates() override;
  virtual void OnTrackingTimer();
  [[nodiscard]] bool IsTracking() const { return m_tracking.IsRunning(); }

  bool m_toggleMeasureButton = true;

 private:
  PrismTracking m_tracking;
};

}  // namespace corvane
