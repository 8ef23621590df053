#pragma once

#include "corvane/stakeout/ui/slope/gps_slope_staking_page.h"
#include "corvane/stakeout/ui/slope/point_slope_display.h"

namespace corvane {

class CPointSlopeStakingWizardBaseClass;

/// The measuring page of point slope staking with GNSS. Streamed positions move the rod on the views; the surveyor
/// accepts a position, or occupies the rod position with an averaged measurement, and that position is solved for
/// the catch point.
class CPointSlopeStakingGps : public CGpsSlopeStakingPage, public CPointSlopeStakingBaseClass {
 public:
  static constexpr DialogId kPageId{20668};

  explicit CPointSlopeStakingGps(CPointSlopeStakingWizardBaseClass& wizard);

  [[nodiscard]] CPointSlopeStakingBaseData& GetData() override { return m_data; }

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  CLocation& GetCurrentLocation() override { return m_data.Values().m_currentPosition; }
  void OnPosition(const CLocation& location, const CRtkPositionOutputData& position) override;
  /// Without a position the views drop the tracked rod; the accepted one and its solution stay.
  void ClearPosition(bool reset) override;
  void ComputeStaking() override { SolveCatchPoint(); }
  void OnPositionReset() override { RefreshView(); }
  [[nodiscard]] bool CanFinishPage() override;
  void ResetPosition() override;
  void TakeStakedPosition(const CRtkPositionOutputData& position, const std::optional<CLocation>& grid) override;
  [[nodiscard]] CNewGpsStakeoutPoint& ProposeOccupiedPoint() override;
  void KeepOccupiedPointName(const QString& name) override { m_data.PresetPointName() = name; }
  void ForgetOccupiedPointName() override { m_data.PresetPointName().clear(); }

  void ResetDisplay() override;
  void UpdateMeasurementReadout() override { FormatPositionValues(); }
  void ShowMeasurementReadout() override { ShowPositionValues(); }
  [[nodiscard]] IconId GetTrackedSymbol() const override;
  void ShowView(View view) override;

 private:
  void OnResults();
  [[nodiscard]] bool HasUsableSolution() const;

  CPointSlopeStakingWizardBaseClass& m_wizard;
  CPointSlopeStakingGpsData m_data;
};

}  // namespace corvane
