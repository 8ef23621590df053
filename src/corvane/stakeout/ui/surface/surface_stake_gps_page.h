#pragma once

#include <memory>

#include "corvane/gnss/ui/survey/gps_measurement_wizard_base.h"
#include "corvane/stakeout/surface/surface_stake_solution.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CNewGpsStakeoutPoint;
class CPolyRecord;
class CStakeDTMCLWizard;

/// The measure page of surface staking with a GNSS receiver: every position the receiver gives shows the cut or fill
/// against the surface and, with a centre line, its station and offset, on the page and its map. The store button
/// stores the current position as a staked point, or, while the receiver collects data for a point, that point.
class CStakeDTMCLGpsDlg : public CGpsMeasurementWizardBaseClass {
 public:
  static constexpr DialogId kPageId{248};

  explicit CStakeDTMCLGpsDlg(CStakeDTMCLWizard& wizard);
  ~CStakeDTMCLGpsDlg() override;

  bool IsPageAvailable(bool forward) override;
  void OnLeave() override;

  /// Points are stored automatically only on the surface.
  [[nodiscard]] bool CanAutoStore() override { return m_solution.IsOnSurface(); }
  [[nodiscard]] const CStakeDTMSolution& GetSolution() const { return m_solution; }
  [[nodiscard]] const SurfaceStakeTexts& GetTexts() const { return m_texts; }
  [[nodiscard]] bool IsCollecting() const { return m_modeItem == kCollecting; }
  /// The page shows new positions except while the receiver collects data for a point.
  [[nodiscard]] bool MayUpdate() const { return !IsCollecting(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] bool ShowPosition() override;
  void ShowReceiverBusy() override;
  void ShowPositionFailure() override;
  void ClearPosition(bool clearAll) override;
  bool StorePosition() override;

 private:
  static constexpr int kIdle = 0;
  static constexpr int kCollecting = 1;

  void OnMeasureModeChosen();
  [[nodiscard]] bool ChangeMeasureMode(int item);
  [[nodiscard]] bool StartCollecting();
  [[nodiscard]] bool StopCollecting();
  void OnStore();
  void Store();
  void StoreBuilder(CNewGpsStakeoutPoint& point);
  void ClearResults(bool resetPositionText);
  /// The position button's waiting text while the reads fail, with the results cleared.
  void ShowWaiting(const QString& waiting);
  void RefreshStoreButton();
  void BuildTexts();
  void ShowCentreLineRows();
  /// The rover, its triangle and its way to the line only while the page holds a usable position.
  void UpdatePreview();
  [[nodiscard]] const CPolyRecord* CentreLineInUse() const;

  CStakeDTMCLWizard& m_wizard;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  CStakeDTMSolution m_solution;
  SurfaceStakeTexts m_texts;
  QString m_positionText;
  QString m_pointName;
  QString m_description;
  int m_modeItem = kIdle;
  bool m_hasPosition = false;
  /// Whether the map shows the rover, which a lost fix takes away.
  bool m_previewShowsPosition = false;
};

}  // namespace corvane
