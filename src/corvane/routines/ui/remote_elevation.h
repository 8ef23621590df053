#pragma once

#include <memory>

#include <QString>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/solution_input.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPointRecord;
class CResultListControl;

/// Carries an elevation between the station and an observed point by zenith angle and slope distance: from a benchmark
/// on the point to the station, or from the station to the point. With the store switch on, the point's elevation is
/// then given by the remote-elevation record.
class CRemoteElevation : public CSolutionInput {
 public:
  explicit CRemoteElevation(const JobHandle& job);
  ~CRemoteElevation() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }
  bool CanCloseAll(bool opening) override;

  [[nodiscard]] const RemoteElevationEngine& GetEngine() const { return m_engine; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnMeasure();
  /// Whether the point may take a remote elevation, as the surveyor agrees.
  [[nodiscard]] bool CheckPointToUpdate(const CPointRecord* point);
  void DrawSideView();

  JobHandle m_job;
  RemoteElevationEngine m_engine;
  int m_updateChoice = 0;  ///< 0 the observed point, 1 the station
  QString m_pointName;
  bool m_store = false;
  int m_method;
  CDbId m_storedId;
  CCompoundElevationControl m_benchmarkRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundStorePointControl m_pointRow;
};

/// The station setup's way to a station elevation from a benchmark: measures to it and hands back the instrument
/// height, and, after OK, the remote-elevation record stored for the station.
class CRemoteElevationForStationSetup : public CDialogCE {
 public:
  CRemoteElevationForStationSetup(const JobHandle& job, const StationSetupParameterBlock& setup,
                                  Window* owner = nullptr);
  ~CRemoteElevationForStationSetup() override;

  [[nodiscard]] bool QueryCancel() override;

  RemoteElevationEngine m_engine;
  CDbId m_storedId;  ///< the record stored on OK, or none

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  void OnOK() override;

 private:
  void OnMeasure();
  void ShowResults();

  JobHandle m_job;
  int m_method;
  double m_instrumentHeight;
  CDbId m_previousElevationId;
  bool m_measured = false;
  std::unique_ptr<CResultListControl> m_results;
  CCompoundElevationControl m_benchmarkRow;
  /// The station setup's own instrument height row, so that the height is held to what the setup takes.
  CCompound_HI_Control m_instrumentHeightRow;
  CCompoundSmartTargetsCtrl m_targetRow;
};

/// The main frame's command: the routine, from a setup that works with elevations.
void RunRemoteElevation(const JobHandle& job);

}  // namespace corvane
