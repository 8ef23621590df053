#pragma once

#include "corvane/gnss/ui/status/gps_status_refresh_page.h"
#include "corvane/gnss/ui/status/sat_strength_ctrl.h"
#include "corvane/gnss/ui/status/satellites_ctrl.h"

namespace corvane {

/// The sky view tab of the GNSS status dialog: the sky plot, the satellites used and listed, and the elevation mask,
/// which the surveyor can change while the receiver runs.
class CGpsStatusSatView : public CGpsStatusRefreshPage {
 public:
  CGpsStatusSatView();

  void OnActivate(bool active) override;
  [[nodiscard]] const CSatellitesCtrl& GetSkyPlot() const { return m_skyPlot; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;
  void ShowRetry(const QString& text) override;

 private:
  void OnApplyElevationMask();

  CRtkSvOutputData m_record;
  CSatellitesCtrl m_skyPlot;
  int m_editedMask = 0;
  int m_mask = 0;
};

/// The satellite information tab of the GNSS status dialog: the signal bars of the satellites, filtered by system.
class CGpsStatusSatInfo : public CGpsStatusRefreshPage {
 public:
  CGpsStatusSatInfo();

  void OnActivate(bool active) override;
  [[nodiscard]] const CSatStrengthCtrl& GetSignalBars() const { return m_bars; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;
  void ShowRetry(const QString& text) override;

 private:
  void FillSystemFilter();
  void OnSystemFilterChanged();
  /// The receiver's tracked systems, chosen in the receiver setup's screen; the filter follows them.
  void OnSvTracking();
  void UpdateSignalBars();
  void EnableChoices(bool enable);

  CRtkSvOutputData m_record;
  CSatStrengthCtrl m_bars;
  unsigned m_trackingMask = 0;
  SatelliteFilter m_filter = SatelliteFilter::All;
};

}  // namespace corvane
