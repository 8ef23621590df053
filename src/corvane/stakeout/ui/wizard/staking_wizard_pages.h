#pragma once

#include "corvane/stakeout/ui/wizard/staking_shot_page.h"

namespace corvane {

/// The measuring page of the slope staking routines with a total station: shows the raw values of each shot beside
/// the guidance that the deriving page owns, with the shot and its location.
class CGunStakingWizardPage : public StakingShotPage {
 public:
  explicit CGunStakingWizardPage(DialogId layout);
  ~CGunStakingWizardPage() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

  virtual void ResetStatus() {}
  virtual void ShowShotValues();
  virtual void FormatShotValues();
  [[nodiscard]] virtual CShotData& GetShotRecord() = 0;
  virtual void OnTrackingPosition(const CLocation& location, const CShotData& shot) = 0;
  virtual void OnShotTaken() = 0;
  virtual void OnShotCleared() {}
  [[nodiscard]] virtual bool CanFinishPage() { return true; }
  [[nodiscard]] virtual bool CanActivatePage(bool /*forward*/) { return true; }
  virtual void ClearShot();
  virtual void OnMeasure() { TakeMeasurement(); }
  virtual void OnSuspendMessage() { StakingShotPage::PauseUpdates(true); }
  virtual void OnResumeMessage() { StakingShotPage::PauseUpdates(false); }

 private:
  // The measuring base's hooks, by this page's names.
  [[nodiscard]] CShotData& ShotRecord() final { return GetShotRecord(); }
  void ShotTaken() final;
  void TrackedPosition(const CLocation& location, const CShotData& shot) final { OnTrackingPosition(location, shot); }
  void ClearForEntry() final { ClearShot(); }
  [[nodiscard]] bool MayEnter(bool forward) final { return CanActivatePage(forward); }
  [[nodiscard]] bool MayFinish() final { return CanFinishPage(); }
  void MeasureCommand() final { OnMeasure(); }
  void PauseUpdates(bool pausing) final { pausing ? OnSuspendMessage() : OnResumeMessage(); }

  QString m_horizontalAngle;
  QString m_slopeDistance;
  QString m_zenith;
};

/// The robotic variant, which tracks the prism every 100 ms unless the surveyor updates by hand; a deriving page can
/// track at its own period. A deriving page binds the tracking timer's tick to `OnTrackingTimer`.
class CRemoteStakingWizardPage : public CGunStakingWizardPage {
 public:
  explicit CRemoteStakingWizardPage(DialogId layout);

 protected:
  void ResetStatus() override { Tracking().ShowStatus({}); }
  virtual void OnTrackingTimer() { Tracking().Tick(); }
};

}  // namespace corvane
