#pragma once

#include <memory>

#include "corvane/controls/buttons/edm_mode_button.h"
#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/core/polylines/poly_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "corvane/roads/line_station_offset.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"

namespace corvane {

/// The line to measure against, with its start station, and the station setup in force.
class CShowStationOffsetPickupLine : public CWizardCEPage {
 public:
  CShowStationOffsetPickupLine();

  CPolyRecord* m_pLine = nullptr;  ///< The wizard's.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 private:
  CCompoundLineControl m_lineRow;
  CCompoundStationControl m_startRow;
  QString m_setupText;
  double m_startStation = kUnset;
};

/// Measures positions with a total station and shows each one's station and offset against the line.
class CShowStationOffsetGun : public CWizardCEPage {
 public:
  CShowStationOffsetGun();
  ~CShowStationOffsetGun() override;

  CPolyRecord* m_pLine = nullptr;  ///< The wizard's.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  void OnLeave() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void ResetResults();
  void Measure();
  void ComputePositionFromShot();
  void UpdatePreviews();
  void StoreResult();
  void OnEdmModeChosen(const CEdmMode& mode);
  void ReleaseMeasureKey();
  [[nodiscard]] bool HasShotDistance() const;

  CCompoundSmartTargetsCtrl m_targetRow;
  CMiniPreviewMapCtrl m_map;
  CEdmModeButton m_edmButton;
  CEdmMode m_edmMode;
  CShotData m_shot;
  CLocation m_position = CLocation::InitNull();
  LineStationOffset m_result;
  QString m_horizontalAngle, m_zenith, m_slopeDistance;
  double m_shotTargetHeight = kUnset;
  double m_lastZoomDistance = 0.0;
  bool m_measureKeyRegistered = false;
  QStringList m_pendingNotes;
};

/// The show-station-and-offset routine with a total station: the line, then the measurements.
class CShowStationOffsetWizard : public CWizardCE {
 public:
  CShowStationOffsetWizard();
  ~CShowStationOffsetWizard() override;

 private:
  CPolyRecord m_line{PolyStorage::Temporary};
  CShowStationOffsetPickupLine m_linePage;
  CShowStationOffsetGun m_measure;
};

}  // namespace corvane
