#pragma once

#include <array>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/wizard/prism_tracking.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The Results tab of the newer staking pages: seven texts that the staking page writes.
class CNewStakeGunResults : public CEasyTabPage {
 public:
  /// In order: the in/out caption and value, the side, the station, the offset, the cut/fill caption and value.
  static constexpr std::size_t kTexts = 7;

  CNewStakeGunResults();
  void Reset();

  std::array<QString, kTexts> m_texts;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The Measurements tab: the values of the last shot.
class CNewStakeGunMeas : public CEasyTabPage {
 public:
  static constexpr std::size_t kTexts = 5;

  CNewStakeGunMeas();
  void Reset();

  std::array<QString, kTexts> m_texts;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// The measuring side of staking routines that solve their own guidance from each measurement: measure, distance
/// meter, target and its height check, and the rod position of a shot. What a position means is the derived page's.
class CNewGunStakingWizardPage : public CWizardCEPage {
 public:
  explicit CNewGunStakingWizardPage(DialogId layout);
  ~CNewGunStakingWizardPage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  bool CanCloseAll(bool opening) override;
  bool QueryCancel() override;

  /// False, after message 1240 and with the measurement discarded, when the target height changed since the shot.
  [[nodiscard]] bool CheckTargetHeight();

  /// The rod position of a shot from the current setup; unset without a distance.
  static void ComputeMeasuredLocation(CLocation& location, const CShotData& shot);

  [[nodiscard]] CNewStakeGunResults& GetResults() { return m_results; }
  [[nodiscard]] CNewStakeGunMeas& GetMeasurements() { return m_measurements; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

  virtual void ResetDisplays();
  virtual void ResetPage() { ResetDisplays(); }
  virtual void ShowValuesInTabs();
  virtual void FormatShotValues();
  [[nodiscard]] virtual CLocation& GetMeasuredLocation() = 0;
  [[nodiscard]] virtual CShotData& GetShot() = 0;
  virtual void OnTrackedPosition(const CLocation& location, const CShotData& shot) = 0;
  virtual void OnMeasured() = 0;
  virtual void RefreshDerived() {}
  [[nodiscard]] virtual bool ValidateNext() { return true; }
  [[nodiscard]] virtual bool CanEnter(bool /*forward*/) { return true; }
  virtual void ClearMeasurement();
  virtual void Measure();
  virtual void OnDialogComing();
  virtual void OnDialogGone();
  virtual void StartTracking() {}
  virtual void StopTracking() {}

  void RememberTargetHeight();
  /// Takes a shot in, from a measurement or from tracking.
  void TakeShot(const CShotData& shot);
  void ReadEdmMode();

  bool m_targetControlActive = true;
  double m_shotTargetHeight = kUnset;
  CEdmMode m_edmMode;

 private:
  void OnEdmModeChosen(const CEdmMode& mode);
  void RestoreEdmMode();

  CEasyTab m_tabs;
  CNewStakeGunResults m_results;
  CNewStakeGunMeas m_measurements;
  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
  bool m_measureKeyRegistered = false;
};

/// The robotic variant: it tracks the prism every 200 ms and solves each tracked position, with a status line and a
/// blinking light, unless the surveyor updates by hand.
class CNewRemoteStakingWizardPage : public CNewGunStakingWizardPage {
 public:
  explicit CNewRemoteStakingWizardPage(DialogId layout);

  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  bool IsPageAvailable(bool forward) override;

 protected:
  void ResetPage() override;
  void Measure() override;
  void OnDialogComing() override;
  void OnDialogGone() override;
  void StartTracking() override;
  void StopTracking() override;
  virtual void TrackingTick();
  void OnDestroy() override;
  [[nodiscard]] bool IsTracking() const { return m_tracking.IsRunning(); }

  bool m_ownsMeasureButton = true;

 private:
  PrismTracking m_tracking;
};

}  // namespace corvane
