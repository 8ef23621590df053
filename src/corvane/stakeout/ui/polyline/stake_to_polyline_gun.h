#pragma once

#include <memory>

#include "corvane/stakeout/polyline/stake_to_polyline_data.h"
#include "corvane/stakeout/ui/wizard/new_gun_staking_page.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CStakeToPolylineGunWizard;

/// What the conventional and robotic pages of staking to a polyline share: the solution of each rod position
/// against the line, its texts on the Results tab, the guidance map, and the store of a staked point.
class CStakeToPolylineGunBaseClass {
 public:
  explicit CStakeToPolylineGunBaseClass(CStakeToPolylineGunWizard& wizard);
  virtual ~CStakeToPolylineGunBaseClass();
  CStakeToPolylineGunBaseClass(const CStakeToPolylineGunBaseClass&) = delete;
  CStakeToPolylineGunBaseClass& operator=(const CStakeToPolylineGunBaseClass&) = delete;

  [[nodiscard]] CStakeToPolylineGunData& GetData() { return m_data; }

 protected:
  void BindTabs(CNewStakeGunResults& results, CNewStakeGunMeas& measurements);
  /// Once, as the page's controls are bound: the results beside the map, or above it on a narrow screen.
  void ArrangeForWidth(const Window& page);
  /// Station, offset and side, cut or fill and the move along the line of sight of the rod at that location.
  void SolveRodPosition(const CLocation& rod);
  void ResetSolutionTexts();
  void RefreshGuidanceMap();
  /// Stores the rod's position as a staked point of the line, under the prompted name.
  bool StoreStakedPoint(const QString& name);
  /// The store command: notes first, then the point. False when nothing was stored.
  bool StoreRod(CNewGunStakingWizardPage& page);

  CStakeToPolylineGunWizard& m_stakeWizard;
  CStakeToPolylineGunData m_data;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  CNewStakeGunResults* m_results = nullptr;
  CNewStakeGunMeas* m_measurements = nullptr;
  bool m_controlsReady = false;

 private:
  void ShowUnsolved();
};

/// The conventional measuring page: one shot for each measure command.
class CStakeToPolylineGun : public CNewGunStakingWizardPage, public CStakeToPolylineGunBaseClass {
 public:
  static constexpr DialogId kPageId{20674};

  explicit CStakeToPolylineGun(CStakeToPolylineGunWizard& wizard);

  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  CLocation& GetMeasuredLocation() override;
  CShotData& GetShot() override;
  void OnTrackedPosition(const CLocation& location, const CShotData& shot) override;
  void OnMeasured() override;
  void RefreshDerived() override;
  [[nodiscard]] bool CanEnter(bool forward) override;
  void ClearMeasurement() override;

 private:
  void OnStore();
  void Show();
};

/// The robotic measuring page: the rod's position from the tracked prism.
class CStakeToPolylineRemote : public CNewRemoteStakingWizardPage, public CStakeToPolylineGunBaseClass {
 public:
  static constexpr DialogId kPageId{20675};

  explicit CStakeToPolylineRemote(CStakeToPolylineGunWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;

  DialogId m_backPageId;
  DialogId m_nextPageId;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;
  CLocation& GetMeasuredLocation() override;
  CShotData& GetShot() override;
  void OnTrackedPosition(const CLocation& location, const CShotData& shot) override;
  void OnMeasured() override;
  void RefreshDerived() override;
  [[nodiscard]] bool CanEnter(bool forward) override;
  void ClearMeasurement() override;

 private:
  void OnStoreTracked();
  void OnRemoteControl();
  void Show();

  CLocation m_lastDrawnLocation = CLocation::InitNull();
  TargetTypes m_lastTargetType;
};

}  // namespace corvane
