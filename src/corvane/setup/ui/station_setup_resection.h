#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/known_point_solver.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CStationSetupWizard;
class CRepetitionShotsProgress;

/// The known points of a resection or of multiple backsights: each is measured in sets and handed to the solver of
/// the current setup, which is solved again at once. The list shows every point with its residuals, and lets the
/// surveyor leave a point out of the plan or the height.
class CStationSetupResectionObs : public CWizardCEPage {
 public:
  enum class Mode { None = 0, Resection = 1, MultipleBacksights = 3 };

  explicit CStationSetupResectionObs(CStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  /// False while the current setup holds no solver.
  bool UpdateMode();
  [[nodiscard]] KnownPointSolver* GetSolver() const;
  void SetupColumns();
  void FillList();
  /// The text of the solver's state, after solving it again; empty until it can be solved.
  [[nodiscard]] QString SolveAndDescribe(bool& solved);
  void OnListClick(int row, int column);
  void MoveReference();
  void OnTurnToPoint();
  /// Stops an instrument that tracks the prism, so that it turns; true when it was locked on.
  [[nodiscard]] bool StopTracking();
  /// After a turn, a motorised instrument looks for the prism on the point again.
  void LockOnAgain();

  // The measuring of one point (resection_measuring.cpp).

  void OnMeasure();
  [[nodiscard]] bool CheckPoint(const CPointRecord& point, bool& isNew);
  /// Measures the sets into the list; false when the run was stopped.
  [[nodiscard]] bool MeasureSets(const CPointRecord& point, CRepSetList& sets, CRepetitionShotsProgress* progress);
  [[nodiscard]] bool MeasureFace(CRepetitionShotsProgress* progress, int setIndex, Face face, CShotData& shot,
                                 bool& firstShot, CShotData& lastShot);
  /// For multiple backsights: whether the set's distance agrees with the coordinates, or the surveyor takes it.
  [[nodiscard]] RepSetVerdict CheckDistance(const CRepSet& set, const CPointRecord& point) const;
  void HandOver(const CPointRecord& point, CRepSetList sets);

  CStationSetupWizard& m_wizard;
  Mode m_mode = Mode::None;
  QString m_pointName;
  int m_measureMode = 0;  ///< 0 angles and distances, 1 angles only.
  CCompoundExistingPointControl m_pointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  CEasyListCtrl m_list;
  QString m_lastReferenceName;
  double m_lastReferenceAngle = kUnset;
};

/// The solved station of a resection, or the orientation of multiple backsights, which Finish or Next makes the setup.
class CStationSetupResectionSolved : public CWizardCEPage {
 public:
  explicit CStationSetupResectionSolved(CStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  PageChoice OnWizardNext() override;
  bool OnWizardFinish() override { return StoreSetup(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowSolution();
  void ShowResection();
  void ShowMultipleBacksights();
  void ShowBacksight(const CLocation& station, const QString& backsightName, double referenceCircle);
  [[nodiscard]] bool StoreSetup();
  /// With "TrueAz", the circle is turned to read the azimuth on the backsight; gives that azimuth.
  [[nodiscard]] std::optional<double> OrientOnTrueAzimuth(const KnownPointSolver& solver);

  CStationSetupWizard& m_wizard;
  CResultListControl m_results;
};

}  // namespace corvane
