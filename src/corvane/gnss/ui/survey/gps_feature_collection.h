#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

/// The GNSS feature collection routine: the surveyor moves the rover along a feature while the occupation screen logs
/// its points by time, distance, rest or elevation, or on each accept. The page itself reads nothing from the receiver;
/// after a run it shows the logged points.
class CGpsDataFeatureCollection : public CSolutionInput {
 public:
  CGpsDataFeatureCollection(const JobHandle& job, const QString& pointName, Window* owner = nullptr);
  ~CGpsDataFeatureCollection() override;

  [[nodiscard]] QString GetTitle() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

 private:
  void OnMeasure();
  void OnMethodChanged();
  void ExchangeParameter(CDataExchange& dx);
  void FillMethods();
  void SwitchToFiveHz();
  void RememberValues() const;
  [[nodiscard]] bool HasReceiverStatus() const;
  [[nodiscard]] bool TurnOnFiveHzForLogging();
  [[nodiscard]] double TargetOfMethod() const;
  [[nodiscard]] QString BuildInfoText() const;
  void MoveNameToFree();
  void ShowLoggedPoints();
  [[nodiscard]] OccupationKind Method() const { return static_cast<OccupationKind>(m_method); }

  JobHandle m_job;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  QString m_description;
  CCompoundForesightControl m_pointRow;
  QString m_pointName;
  ExistingPointAction m_pointEntryMode = ExistingPointAction::None;
  QString m_infoText;
  double m_distance = 5.0;
  int m_timeInterval = 3;
  int m_levelInterval = 3;
  int m_stopTime = 3;
  int m_method = static_cast<int>(OccupationKind::LogByTime);
  QString m_unitText;
  bool m_fiveHz = true;
  QStringList m_loggedNames;
};

/// The main frame's command: the routine in a new solution dialog, from a name in capitals that is not a base's.
void RunGpsFeatureCollection(const JobHandle& job);

}  // namespace corvane
