#pragma once

#include <chrono>
#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/ui/wizard/prism_tracking.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class JobHandle;

/// The measuring side that the staking pages of every total-station routine share: the measure command and key, the
/// distance-meter mode and its button, the target row and the check of its height since the shot, the rod of a shot,
/// and on a robotic page the tracking of the prism. The two families of staking pages derive from it and give its
/// hooks the names of their own operations; what a rod means is left to the routine's page.
class StakingShotPage : public CWizardCEPage {
 public:
  ~StakingShotPage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  bool CanCloseAll(bool opening) override;

  /// The rod of a shot from the current setup; unset without a distance.
  void ComputeMeasuredLocation(CLocation& location, const CShotData& shot) const;
  void RememberTargetHeight();
  /// False, after message 1240 and with the shot discarded and its guidance shown again, when the target height
  /// changed since the shot.
  [[nodiscard]] bool CheckTargetHeight();

 protected:
  explicit StakingShotPage(DialogId layout);

  /// The job of the stake wizard that the page belongs to.
  [[nodiscard]] const JobHandle& Job() const;

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;
  /// Tracking of the prism on a robotic page; nothing on a conventional one.
  void StartUpdates() override;
  void StopUpdates() override;

  [[nodiscard]] virtual CLocation& GetMeasuredLocation() = 0;
  [[nodiscard]] virtual CShotData& ShotRecord() = 0;
  /// A shot was taken in, or discarded: the routine solves and shows it.
  virtual void ShotTaken() = 0;
  virtual void TrackedPosition(const CLocation& location, const CShotData& shot) = 0;
  /// The shot is cleared on entering the page forward or after the target height changed.
  virtual void ClearForEntry() = 0;
  [[nodiscard]] virtual bool MayEnter(bool forward) = 0;
  [[nodiscard]] virtual bool MayFinish() = 0;
  virtual void MeasureCommand() = 0;
  /// Another dialog comes over the page (true) or has gone (false): updates stop, and start again under the
  /// distance-meter mode that the instrument then has.
  virtual void PauseUpdates(bool pausing);

  /// Makes this a robotic page, which tracks the prism every period.
  void TrackPrism(std::chrono::milliseconds period);
  void SetTrackingPeriod(std::chrono::milliseconds period);
  [[nodiscard]] PrismTracking& Tracking() { return *m_tracking; }
  [[nodiscard]] bool IsTracking() const { return m_tracking && m_tracking->IsRunning(); }

  /// The measure command: a shot of the shot command, or on a robotic page one behind the progress window.
  void TakeMeasurement();
  /// Takes a shot in: the routine's record, its rod, the routine's solution and the target height it was taken with.
  void TakeShotIn(const CShotData& shot);
  /// Reads the instrument's distance-meter mode onto the button.
  void ReadEdmMode();
  /// Entered backwards after the target height changed, the surveyor decides whether the old shot may stay.
  [[nodiscard]] bool AskToKeepShotAfterHeightChange(bool forward) const;

  bool m_useTargetControl = true;
  /// While set, the target row is read but not shown or refreshed: a routine sets it around its own updates.
  bool m_holdTargetExchange = false;
  double m_targetHeightAtShot = kUnset;
  CEdmMode m_edmMode;
  /// The robotic page shows the measure button only while the surveyor updates by hand.
  bool m_ownsMeasureButton = true;
  /// A robotic page whose shots come from its measure command keeps the button while it follows the prism.
  bool m_measuresWhileTracking = false;

 private:
  void MeasureWithShotCommand();
  void MeasureTrackedPrism();
  void OnEdmModeChosen(const CEdmMode& mode);
  [[nodiscard]] bool TargetHeightMovedSinceShot() const;
  void UnregisterMeasureKey();

  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
  std::unique_ptr<PrismTracking> m_tracking;
  bool m_measureKeyRegistered = false;
};

}  // namespace corvane
