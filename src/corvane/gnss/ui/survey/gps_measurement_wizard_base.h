#pragma once

#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "framework/ui/wizard.h"
#include "rtk/records/input_data.h"

namespace corvane {

/// The wizard-page form of the GNSS measuring screen base: the same live position on a 250 ms tick, error policy and
/// automatic accept, for the GNSS pages of staking and road wizards. A page never closes itself: it cancels its wizard.
/// The automatic accept stores and leaves the updates running, so that a page can go on staking.
class CGpsMeasurementWizardBaseClass : public CWizardCEPage {
 public:
  static constexpr std::chrono::milliseconds kTick = GnssMeasuringLink::kTick;

  explicit CGpsMeasurementWizardBaseClass(DialogId layout);
  ~CGpsMeasurementWizardBaseClass() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_link.IsRunning(); }
  bool Pause(bool pause);

  virtual void DrawLevelBubble() {}
  [[nodiscard]] virtual bool CanMeasure() { return true; }
  [[nodiscard]] virtual bool CanAutoStore() { return true; }
  virtual void OnUpdateTick();
  /// The automatic accept calls it; what it answers is not used.
  virtual bool StorePosition() { return true; }
  virtual void ResumeUpdates() {}

  [[nodiscard]] bool IsConnectionLost() const;
  [[nodiscard]] rtkReceiverError StartDataCollection(const CRtkInputData& input);
  [[nodiscard]] rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position);
  bool StoreAtCurrentPosition(const PointPrompts& prompts);
  /// Stops the updates and sends the command to the window; nothing without one.
  void CloseWizard(Window* target, ControlId command);

  [[nodiscard]] CGpsCriteriaMonitor& GetMonitor() { return m_monitor; }
  [[nodiscard]] const CRtkPositionOutputData& GetPosition() const { return m_position; }

  int m_measurementKind = 0;

 protected:
  void OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

  virtual void ShowReceiverBusy() {}
  virtual void ShowPositionFailure() {}
  [[nodiscard]] virtual bool ShowPosition() { return true; }
  virtual void ClearPosition(bool /*clearAll*/) {}

  /// Enabled by the criteria and the position, and worded by the criteria: while an occupation beside a base runs its
  /// time, the epochs still to come.
  void UpdateStoreButton(ControlId store, bool usable);
  /// One read; false when the tick is to end.
  bool PollPosition();
  void CancelWizard();
  /// The GNSS status screen, with the updates stopped; a lost connection closes the wizard afterwards.
  void OnGpsStatus();

  bool m_requireLevel = false;
  CRtkPositionOutputData m_position;
  CRtkPositionOutputData m_polledPosition;
  CRtkRawOutputData m_rawOutput;
  std::chrono::milliseconds m_updateInterval{1000};
  QString m_statusText;
  int m_readCount = 0;
  int m_fixCount = 0;
  bool m_hasFix = false;
  CGpsCriteriaMonitor m_monitor;
  GnssMeasuringLink m_link;
  CRtkPositionOutputData m_storedPosition;
  CNewGpsPoint m_newPoint;

 private:
  [[nodiscard]] bool FailPoll(rtkReceiverError code);
  void GiveUp(TextId message);
};

}  // namespace corvane
