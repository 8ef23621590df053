#pragma once

#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/stakeout/surface/surface_stake_solution.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

class CDtm;
class CMiniPreviewMapCtrl;
class CPolyRecord;
class CStakeDTMCLWizard;

/// The measured angles and slope distance.
class CStakeDTMGunDataPage : public CEasyTabPage {
 public:
  explicit CStakeDTMGunDataPage(const SurfaceStakeTexts& texts);
  void UpdateTexts();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  const SurfaceStakeTexts& m_texts;
};

/// The measured position, the design elevation under it and the cut or fill.
class CStakeDTMGunResultPage : public CEasyTabPage {
 public:
  explicit CStakeDTMGunResultPage(const SurfaceStakeTexts& texts);
  void UpdateTexts();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowCoordinateLabels();

  const SurfaceStakeTexts& m_texts;
};

/// The station and offset on the centre line, the segment faced and the cut or fill.
class CStakeDTMCLPage : public CEasyTabPage {
 public:
  explicit CStakeDTMCLPage(const SurfaceStakeTexts& texts);
  void UpdateTexts();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  const SurfaceStakeTexts& m_texts;
};

/// The measure page of surface staking with a total station: each measured or tracked position of the target shows
/// the cut or fill against the surface and, with a centre line, its station and offset; the store button records it
/// as a staked point. Tracking polls the continuous shots once a second.
class CStakeDTMCLShotDlg : public CWizardCEPage {
 public:
  explicit CStakeDTMCLShotDlg(CStakeDTMCLWizard& wizard);
  ~CStakeDTMCLShotDlg() override;

  bool IsPageAvailable(bool forward) override;
  void OnLeave() override;
  bool CanCloseAll(bool opening) override;

  void StartTracking();
  void StopTracking();
  [[nodiscard]] bool IsTracking() const { return m_tracking; }
  [[nodiscard]] const CStakeDTMSolution& GetSolution() const { return m_solution; }
  [[nodiscard]] const SurfaceStakeTexts& GetTexts() const { return m_texts; }
  [[nodiscard]] CEasyTab& GetTabs() { return m_tabs; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnTick();
  void OnMeasure();
  void OnStore();
  void OnEdmModeChanged(const CEdmMode& mode);
  void StartContinuousMeasuring();
  /// False, with the result forgotten, when the target height changed since the measurement.
  [[nodiscard]] bool CheckTargetHeight();
  void TakePosition(const CShotData& shot);
  void ShowCentreLineTab();
  void SetStoreDefault(bool store);
  void ShowTrackingIcon(IconId icon);
  void BuildTexts();
  void UpdatePreview();
  void ReportStoredPoint(const CLocation& location);
  [[nodiscard]] const CPolyRecord* CentreLineInUse() const;

  CStakeDTMCLWizard& m_wizard;
  CCompoundSmartTargetsCtrl m_targetRow;
  CEdmModeButton m_edmButton;
  CEdmMode m_edmMode;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  CEasyTab m_tabs;
  CStakeDTMSolution m_solution;
  SurfaceStakeTexts m_texts;
  CStakeDTMGunDataPage m_dataPage{m_texts};
  CStakeDTMGunResultPage m_resultPage{m_texts};
  CStakeDTMCLPage m_centreLinePage{m_texts};
  int m_centreLineTab = -1;
  CShotData m_shot;
  double m_targetHeightAtShot = kUnset;
  QString m_pointName;
  QString m_description;
  QString m_status;
  TargetTypes m_targetType = TargetTypes::Unknown;
  bool m_trackingCapable = false;
  bool m_tracking = false;
  IconId m_shownIcon;
  CPreciseTimer m_timer;
};

}  // namespace corvane
