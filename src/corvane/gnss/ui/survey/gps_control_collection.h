#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_routine_page.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// The GNSS control collection routine: the surveyor picks a control point with known grid coordinates, checks the
/// rover antenna and watches the receiver's status, then occupies the point to pair it with a GNSS point for the
/// site calibration, or checks it against a new measurement. The map shows the calibration points by how they are
/// used, and the GNSS base.
class CGpsControlCollection : public CGpsRoutinePage {
 public:
  explicit CGpsControlCollection(const JobHandle& job, Window* owner = nullptr);
  ~CGpsControlCollection() override;

  [[nodiscard]] QString GetTitle() const override;

  /// The control point that the page starts with: the last one used, while the job still has it.
  [[nodiscard]] static QString LoadLastControlPoint(const CCorvaneDoc& document);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool CanCloseAll(bool opening) override;
  void ShowStatus() override;
  void ShowWaiting(int count) override;

 private:
  void OnMeasure();
  void OnCheck();
  void OnPostProcessOccupation();
  void OnAntennaHeight();
  void OnCoordinateSystem();
  void OnCoordinateFiles();
  void OnProgramSettings();
  /// Stops the updates and clears the status, as every command does first.
  void PauseForCommand();
  /// Back from a command: the routine ends when the connection was lost, otherwise the updates run again.
  void ResumeAfterScreen();
  void RefreshAntenna();
  /// The control point of the name field, stored in the job first when it lies outside it; null when there is none
  /// or the surveyor cancels.
  [[nodiscard]] CPointRecord* ResolveControlPoint();
  void SaveLastControlPoint() const;
  void ShowControlPoints();
  void UpdateControlPointSymbol(CPointRecord* point);
  [[nodiscard]] IconId CalibrationSymbolOf(const CPointRecord& point) const;

  CCompoundExistingPointControl m_pointRow;
  QString m_controlPointName;
  QString m_antennaText;
  CGpsStatusButton m_statusButton{false};
  CRtkPositionOutputData m_position;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  bool m_horizontalMarks = false;
  bool m_verticalMarks = false;
};

/// The main frame's command.
void RunGpsControlCollection(const JobHandle& job);

}  // namespace corvane
