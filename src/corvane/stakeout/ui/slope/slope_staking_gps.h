#pragma once

#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/slope/gps_slope_staking_page.h"
#include "corvane/stakeout/ui/slope/slope_staking_road.h"
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"
#include "rtk/records/output_data.h"

namespace corvane {

class JobHandle;

/// The measuring page of slope staking with GNSS: streamed positions move the rod on the views, and the surveyor
/// accepts one, or occupies the rod position, and that position is solved for the catch point.
class CSlopeStakingGps : public SlopeStakingDisplay<CGpsSlopeStakingPage> {
 public:
  static constexpr DialogId kPageId{2107};

  explicit CSlopeStakingGps(CSlopeStakingWizardBaseClass& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  /// The position record of the measured rod.
  [[nodiscard]] const CRtkPositionOutputData& AcceptedPosition() const { return m_accepted; }

 protected:
  [[nodiscard]] CLocation& GetCurrentLocation() override { return m_measured; }
  void OnPosition(const CLocation& location, const CRtkPositionOutputData& position) override;
  /// Without a position the views drop the live rod; the accepted one and its solution stay.
  void ClearPosition(bool reset) override;
  void ComputeStaking() override { SolveSlope(); }
  [[nodiscard]] bool CanFinishPage() override;
  void ResetPosition() override;
  void TakeStakedPosition(const CRtkPositionOutputData& position, const std::optional<CLocation>& grid) override;
  [[nodiscard]] CNewGpsStakeoutPoint& ProposeOccupiedPoint() override;
  [[nodiscard]] bool HasMeasurement() const override;
  void ShowMeasurementValues() override;
  [[nodiscard]] bool ShowsRodElevation() const override { return false; }
  /// Every tick: the surveyor walks the slope to its catch point, also with a receiver that gives a position a second.
  [[nodiscard]] std::chrono::milliseconds UpdateIntervalFor(bool /*fiveHz*/) const override { return kTick; }

 private:
  CRtkPositionOutputData m_accepted;
};

/// Slope staking of a line with a GNSS receiver: the line, its section and the station, then the GNSS slope page,
/// the store page and the GNSS stake page of the offset stake.
class CSlopeStakingGpsWizard : public CSlopeStakingWizardBaseClass {
 public:
  explicit CSlopeStakingGpsWizard(const JobHandle& job);

  bool GetConventionalMeasurement(CLocation& location, CShotData& shot) override;
  bool GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) override;

 private:
  CSlopeStakingGps m_gpsPage{*this};
  CStakeGunGps m_stakePage;
};

/// Slope staking of a road with a GNSS receiver.
class CSlopeStakingRoadGpsWizard : public CSlopeStakingRoadWizardBase {
 public:
  explicit CSlopeStakingRoadGpsWizard(const JobHandle& job);

  bool GetConventionalMeasurement(CLocation& location, CShotData& shot) override;
  bool GetGnssMeasurement(CLocation& location, CRtkPositionOutputData& position) override;

 private:
  CSlopeStakingGps m_gpsPage{*this};
  CStakeGunGps m_stakePage;
};

/// Commands 32864 and 32920: the conventional wizards with a total station, and otherwise, once the GNSS survey has
/// started, the GNSS ones.
void RunSlopeStaking(const JobHandle& job);
void RunRoadSlopeStaking(const JobHandle& job);

}  // namespace corvane
