#pragma once

#include "corvane/stakeout/ui/slope/point_slope_display.h"
#include "corvane/stakeout/ui/wizard/staking_wizard_pages.h"

namespace corvane {

class CPointSlopeStakingWizardBaseClass;

/// The point slope display with the measurement of a total station, and the store of a measurement as a sideshot.
class CPointSlopeStakingGunBaseClass : public CPointSlopeStakingBaseClass {
 public:
  CPointSlopeStakingGunBaseClass(CWizardCEPage& page, PointSlopeValues& values);

  [[nodiscard]] CPointSlopeStakingBaseData& GetData() override { return m_data; }
  [[nodiscard]] CPointSlopeStakingGunData& GetGunData() { return m_data; }
  /// A shot with a distance, a rod position with elevation and a solution that can be staked.
  [[nodiscard]] bool HasStakedPosition() const;

 protected:
  virtual void StoreSideshot() = 0;

  CPointSlopeStakingGunData m_data;
};

/// A measuring page of the total-station wizard, over the conventional or the robotic instrument page.
template <class InstrumentPage>
class PointSlopeMeasuringPage : public InstrumentPage, public CPointSlopeStakingGunBaseClass {
 public:
  PointSlopeMeasuringPage(DialogId layout, CPointSlopeStakingWizardBaseClass& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  [[nodiscard]] CLocation& GetMeasuredLocation() override { return m_data.Values().m_currentPosition; }
  [[nodiscard]] CShotData& GetShotRecord() override { return m_data.ShotData(); }
  void OnTrackingPosition(const CLocation& location, const CShotData& shot) override;
  void OnShotTaken() override { SolveCatchPoint(); }
  void OnShotCleared() override { RefreshView(); }
  void ClearShot() override;
  [[nodiscard]] bool CanFinishPage() override;
  [[nodiscard]] bool CanActivatePage(bool forward) override;

  void ResetDisplay() override;
  void UpdateMeasurementReadout() override;
  void ShowMeasurementReadout() override;
  void DrawPlanExtras(CMiniPreviewMapCtrl& map) override;
  [[nodiscard]] IconId GetTrackedSymbol() const override;
  void ShowView(View view) override;
  void StoreSideshot() override;

 private:
  void OpenResults();

  CPointSlopeStakingWizardBaseClass& m_wizard;
  QString m_elevationText;
};

/// The conventional measuring page: a shot for each measure command.
class CPointSlopeStakingGun : public PointSlopeMeasuringPage<CGunStakingWizardPage> {
 public:
  static constexpr DialogId kPageId{20669};
  explicit CPointSlopeStakingGun(CPointSlopeStakingWizardBaseClass& wizard);
};

/// The robotic measuring page: the tracked prism is drawn as it moves, and solved when measured.
class CPointSlopeStakingRemote : public PointSlopeMeasuringPage<CRemoteStakingWizardPage> {
 public:
  static constexpr DialogId kPageId{20670};
  explicit CPointSlopeStakingRemote(CPointSlopeStakingWizardBaseClass& wizard);
};

}  // namespace corvane
