#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CPointRecord;

/// Gives a job without a site calibration its elevations from one GNSS occupation of a benchmark: the rover occupies
/// a point of known elevation, the screen solves a vertical shift from it and shows the elevation that the GNSS base
/// gets, and Accept writes the shift into the job's coordinate system. The benchmark may be made on the spot with a
/// typed elevation. While no other screen covers it, the screen reads the receiver's status once a second.
class CGpsRemoteElevation : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kStatusEvery{1000};

  explicit CGpsRemoteElevation(const JobHandle& job, Window* parent = nullptr);
  ~CGpsRemoteElevation() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }

  /// The base's elevation under the shift solved from the last occupation; unset before.
  [[nodiscard]] double GetComputedBaseElevation() const { return m_computedBaseElevation; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnMeasure();
  void OnAccept();
  void OnAntenna();
  void OnNewBenchmarkSwitch();
  void OnBaseDetails();
  void OnGpsStatus();
  void OnProgramSettings();
  void PollReceiverStatus();
  void ShowWaiting(int count);
  void ExchangeAntenna(CDataExchange& dx);
  void RefreshAntenna();
  void ShowSwitch();
  [[nodiscard]] bool ApplyAntenna();
  [[nodiscard]] bool StoreNewBenchmark();
  /// The benchmark of the name row, checked for a measurement; sets the pair mode and the GNSS name.
  [[nodiscard]] CPointRecord* CheckBenchmark();
  [[nodiscard]] bool StoreObservation(CPointRecord& benchmark);
  /// The benchmark is the job's only vertical control.
  void ClearOtherVerticalMarks(const CPointRecord& benchmark);
  [[nodiscard]] bool SolveAdjustment();

  JobHandle m_job;
  CPointRecord* m_basePoint = nullptr;
  CCompoundExistingPointControl m_benchmarkRow;
  QString m_benchmarkName;
  bool m_newBenchmark = false;
  double m_typedElevation = kUnset;
  QString m_gnssName;
  int m_pairMode = 0;
  bool m_measured = false;
  CRtkPositionOutputData m_position;
  CRtkStatusOutputData m_status;
  CAntenna m_antenna;
  QString m_antennaText;
  QString m_baseNameText;
  QString m_baseElevationText;
  QString m_baseHeightText;
  QString m_computedText;
  CGpsStatusButton m_statusButton{false};
  CHvnLocalizer m_calibration;
  double m_computedBaseElevation = kUnset;
  CPreciseTimer m_timer;
  GnssReadPolicy m_readPolicy;
  bool m_polling = false;
  bool m_antennaOnly = false;
};

/// The main frame's command: the screen, on a job without a calibration that has a GNSS base.
void RunGpsRemoteElevation(const JobHandle& job);

}  // namespace corvane
