#pragma once

#include "corvane/core/location.h"
#include "corvane/gnss/ui/survey/gps_measurement_wizard_base.h"

namespace corvane {

class JobHandle;

/// The wizard page on which a staking routine follows the rover: the live position turned to grid coordinates, shown
/// in the surveyor's coordinate order, with the receiver's 5 Hz output on while the page is shown. The deriving page
/// solves each position against what it stakes, shows the guidance and stores the staked point.
class CGpsStakingWizardPage : public CGpsMeasurementWizardBaseClass {
 public:
  explicit CGpsStakingWizardPage(DialogId layout);
  ~CGpsStakingWizardPage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  /// The name of a view of the rod's coordinates, in the surveyor's order and by the grid's orientation.
  [[nodiscard]] static QString PositionViewName();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void StartUpdates() override;
  [[nodiscard]] bool ShowPosition() override;
  void ShowReceiverBusy() override;
  void ShowPositionFailure() override;
  void ClearPosition(bool reset) override;

  /// The job of the routine that the page stakes in, whose setup turns positions to grid.
  [[nodiscard]] virtual const JobHandle& Job() const = 0;
  /// The location whose coordinates the page shows.
  [[nodiscard]] virtual CLocation& GetCurrentLocation() = 0;
  /// The page cannot go on: it ends its wizard.
  virtual void AbortStaking() = 0;
  /// A new position with usable grid coordinates.
  virtual void OnPosition(const CLocation& location, const CRtkPositionOutputData& position) = 0;
  virtual void ComputeStaking() = 0;
  virtual void OnPositionReset() {}
  [[nodiscard]] virtual bool CanFinishPage() { return true; }
  [[nodiscard]] virtual bool CanActivatePage(bool /*forward*/) { return true; }
  virtual void EnableAcceptButton(bool /*enable*/) {}

  void FormatPositionValues();
  void ShowPositionValues();
  virtual void ResetPosition();
  /// Labels the three coordinate values in the surveyor's coordinate order.
  void ShowPositionLabels();
  /// How often the page reads the receiver's position while its output runs at 5 Hz, or not.
  [[nodiscard]] virtual std::chrono::milliseconds UpdateIntervalFor(bool fiveHz) const;
  /// Switches the receiver's 5 Hz output and sets the update interval to match. False when the receiver refuses.
  [[nodiscard]] bool SetFiveHz(bool on);
  [[nodiscard]] static bool ReceiverSupportsFiveHz();
  /// Start and stop the receiver's collection for an occupation, offering Retry after a refusal. Cancel there ends
  /// the page's wizard, and the answer is false.
  [[nodiscard]] bool StartCollectionOrCancel(const CRtkInputData& input);
  [[nodiscard]] bool StopCollectionOrCancel();

  bool m_fiveHzOn = false;
  CLocation m_currentLocation = CLocation::InitNull();
  QString m_positionText;
  QString m_firstText;
  QString m_secondText;
  QString m_elevationText;

 private:
  /// The position button says why the reads fail, with the guidance cleared.
  void ShowWaiting(const QString& waiting);
};

}  // namespace corvane
