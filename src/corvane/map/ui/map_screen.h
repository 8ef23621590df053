#pragma once

#include "corvane/controls/rows/map_survey_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "framework/ui/dialog.h"
#include "rtk/records/output_data.h"

namespace corvane {

class CNewTrssPoint;

/// The whole job on a map that fills the window. Tapping a point shows all that the job knows of it; the map's menu
/// adds, edits and measures. In its survey mode the surveyor names the next point, gives its code and measures it
/// from here, and the map shows it as it is stored.
class CViewMap : public CDialogCE {
 public:
  explicit CViewMap(const JobHandle& job);
  ~CViewMap() override;

  [[nodiscard]] CTrackMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// A dialog over the screen stops the tracking; once it has closed, tracking starts again on a free point name.
  bool CanCloseAll(bool opening) override;

 private:
  void OnMapNotify(const CMapCtrl::MapNotify& notify);

  void OnDestroy() override;

  void ApplySurveyMode();
  /// Measures the point named in the survey row and stores it.
  void Measure();
  /// Stores where the tracking instrument points now, without measuring again.
  void StoreCurrentPosition();
  [[nodiscard]] bool StartMeasuring();
  /// Lets the surveyor choose the target and its height between the measurements, or the antenna's in GNSS mode.
  void SetUpTarget();
  // In GNSS mode the point is occupied, or stored where the rover stands.
  [[nodiscard]] static bool IsGnssMode();
  /// The GNSS survey runs, or is started now; false when it cannot be.
  [[nodiscard]] bool EnsureGnssSurvey();
  /// The receiver takes the row's name and code for its records; says why not.
  [[nodiscard]] bool ReceiverTakesRow();
  void MeasureGnss();
  void StoreGnssPosition();
  void SetUpAntenna();
  void ShowGnssStatus();
  void StoreGnssResult(CPointRecord& point, const CRtkPositionOutputData& position);
  /// The job's base has gone since the screen last looked, or the receiver's port has closed.
  [[nodiscard]] bool BaseOrReceiverChanged() const;
  /// Switches the laser off, or on for the point to be measured next.
  void ToggleMapLaserPointer();
  /// The point of the survey row, with its codes and what to do when its name is taken.
  void FillSurveyPoint(CNewTrssPoint& point);
  /// Stores the measured point and shows it, or says that the job could not take it.
  void StoreConventionalPoint(CNewTrssPoint& builder);
  /// The stored point's name, coordinates and elevation, as the map's information lines.
  void ShowStoredPointDetails(const QString& label, const CPointRecord& point);

  class TrackingPause;

  JobHandle m_job;
  CTrackMapCtrl m_map;
  bool m_surveyMode;
  CCompoundMapSurveyControl m_surveyRow;
  bool m_measuring = false;  ///< a second press of the measure key while one measurement runs does nothing
  bool m_paused = false;     ///< a command of the screen has stopped the tracking, and starts it again itself
  bool m_baseKnown = false;  ///< the job had a GNSS base when the screen last looked
};

/// Opens the map screen, once the surveyor has read what it does.
void RunMapScreen(const JobHandle& job);

}  // namespace corvane
