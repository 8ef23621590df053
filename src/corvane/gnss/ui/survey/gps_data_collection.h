#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_routine_page.h"
#include "corvane/jobdata/builders/new_gps_point.h"

namespace corvane {

/// The GNSS data collection routine: the surveyor names the next point, checks the rover antenna, watches the
/// receiver's status, and measures a point on the occupation screen or stores the current position at once. The page
/// reads the receiver's status once a second and ends the routine when the receiver is lost.
class CGpsDataCollection : public CGpsRoutinePage {
 public:
  CGpsDataCollection(const JobHandle& job, const QString& pointName, Window* owner = nullptr);
  ~CGpsDataCollection() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool CanCloseAll(bool opening) override;

 private:
  void OnMeasure();
  void OnStoreCurrentPosition();
  void OnAntennaHeight();
  void OnOffset();
  void OnProgramSettings();
  void OnGpsStatus();
  void ShowStatus() override;
  void ShowWaiting(int count) override;
  void RefreshAntenna();
  void SetAntennaText();
  [[nodiscard]] bool CheckReceiverTakesPoint();
  void MarkEnterButton();
  void SetExistingPointCheck(bool on);
  void ShowStoredPoint(CPointRecord* point, const CRtkPositionOutputData& position, CPointRecord* replaced);
  void ResumeAfterScreen();

  CCompoundSmartDescCtrl_Long m_descriptionRow;
  QString m_description;
  QString m_antennaText;
  CCompoundForesightControl m_pointRow;
  QString m_pointName;
  ExistingPointAction m_pointEntryMode = ExistingPointAction::None;
  CRtkPositionOutputData m_position;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  bool m_skipTextExchange = false;
  CNewGpsPoint m_builder;
  CPointRecord* m_storedPoint = nullptr;
  CGpsStatusNEZButton m_statusButton{true};
};

/// The main frame's command: the routine in a new solution dialog, numbering on from the last GNSS point.
void RunGpsDataCollection(const JobHandle& job);

}  // namespace corvane
