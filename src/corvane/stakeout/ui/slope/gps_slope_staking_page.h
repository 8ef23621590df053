#pragma once

#include <optional>

#include "corvane/stakeout/ui/gnss/gps_staking_wizard_page.h"

namespace corvane {

class CNewGpsStakeoutPoint;
class JobHandle;

/// What the GNSS measuring pages of slope staking share: the Accept button takes the live position, Occupy measures
/// the rod position with an averaged occupation, and the quick store stores the live position. The deriving page
/// keeps the position it staked and solves it.
class CGpsSlopeStakingPage : public CGpsStakingWizardPage {
 public:
  explicit CGpsSlopeStakingPage(DialogId layout);

 protected:
  [[nodiscard]] bool ShowPosition() override;
  void ClearPosition(bool reset) override;
  void AbortStaking() override;
  void EnableAcceptButton(bool enable) override;
  /// The job of the stake wizard that the page belongs to.
  [[nodiscard]] const JobHandle& Job() const override;

  /// The staked rod: the receiver's position and, when it has any, its grid location.
  virtual void TakeStakedPosition(const CRtkPositionOutputData& position, const std::optional<CLocation>& grid) = 0;
  /// The point that the occupation is to be stored as, with its name and description proposed.
  [[nodiscard]] virtual CNewGpsStakeoutPoint& ProposeOccupiedPoint() = 0;
  /// The name the surveyor gave the occupied point, to propose again; and when it is to be proposed no more.
  virtual void KeepOccupiedPointName(const QString& /*name*/) {}
  virtual void ForgetOccupiedPointName() {}

 private:
  void OnAccept();
  void OnOccupy();
  /// How an occupation of the rod position ended.
  enum class OccupationEnd {
    NotStarted,   ///< Refused before it began: tracking goes on as it was.
    Over,         ///< Measured, cancelled or refused by the receiver: tracking goes on at the full rate.
    WizardEnded,  ///< The receiver was lost and the wizard closed.
  };
  [[nodiscard]] OccupationEnd RunOccupation();

  void OnQuickStore();
};

}  // namespace corvane
