#pragma once

#include <array>

#include "corvane/stakeout/ui/wizard/staking_shot_page.h"
#include "framework/ui/easy_tab.h"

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

/// The measuring pages of staking routines that solve their own guidance from each measurement, with a Results tab that
/// the routine writes and a Measurements tab of the last shot. What a position means is the derived page's.
class CNewGunStakingWizardPage : public StakingShotPage {
 public:
  explicit CNewGunStakingWizardPage(DialogId layout);
  ~CNewGunStakingWizardPage() override;

  void OnLeave() override;
  bool QueryCancel() override;

  [[nodiscard]] CNewStakeGunResults& GetResults() { return m_results; }
  [[nodiscard]] CNewStakeGunMeas& GetMeasurements() { return m_measurements; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

  virtual void ResetDisplays();
  virtual void ResetPage() { ResetDisplays(); }
  virtual void ShowValuesInTabs();
  virtual void FormatShotValues();
  [[nodiscard]] virtual CShotData& GetShot() = 0;
  virtual void OnTrackedPosition(const CLocation& location, const CShotData& shot) = 0;
  virtual void OnMeasured() = 0;
  virtual void RefreshDerived() {}
  [[nodiscard]] virtual bool ValidateNext() { return true; }
  [[nodiscard]] virtual bool CanEnter(bool /*forward*/) { return true; }
  virtual void ClearMeasurement();
  virtual void Measure() { TakeMeasurement(); }
  virtual void OnDialogComing();
  virtual void OnDialogGone();
  void StartTracking() { StartUpdates(); }
  void StopTracking() { StopUpdates(); }

  // The measuring base's members, by this page's names.
  bool& m_targetControlActive = m_useTargetControl;
  double& m_shotTargetHeight = m_targetHeightAtShot;

 private:
  // The measuring base's hooks, by this page's names.
  [[nodiscard]] CShotData& ShotRecord() final { return GetShot(); }
  void ShotTaken() final { OnMeasured(); }
  void TrackedPosition(const CLocation& location, const CShotData& shot) final { OnTrackedPosition(location, shot); }
  void ClearForEntry() final { ClearMeasurement(); }
  [[nodiscard]] bool MayEnter(bool forward) final { return CanEnter(forward); }
  [[nodiscard]] bool MayFinish() final { return ValidateNext(); }
  void MeasureCommand() final { Measure(); }
  void PauseUpdates(bool pausing) final { pausing ? OnDialogComing() : OnDialogGone(); }

  void RestoreEdmMode();

  CEasyTab m_tabs;
  CNewStakeGunResults m_results;
  CNewStakeGunMeas m_measurements;
};

/// The robotic variant: it tracks the prism every 200 ms and solves each tracked position, with a status line and a
/// blinking light, unless the surveyor updates by hand.
class CNewRemoteStakingWizardPage : public CNewGunStakingWizardPage {
 public:
  explicit CNewRemoteStakingWizardPage(DialogId layout);

 protected:
  void ResetPage() override;
  virtual void TrackingTick() { Tracking().Tick(); }
};

}  // namespace corvane
