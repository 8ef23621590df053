#pragma once

#include <memory>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/rep_set.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CNewShootFromTwoEndsPoint;
class CResultListControl;
class CurrentSetup;

/// Determines a new station by measuring the line to it from both ends: sets to the new point from the station in
/// force, then, with the instrument moved onto it, sets of zenith angles and distances back. The point is stored from
/// the mean of both ends and becomes the next station of the traverse.
class CShootFromBothEnds : public CSolutionInput {
 public:
  /// A screen opened over this one may have stored points: the name moves on past them.
  bool CanCloseAll(bool opening) override;
  CShootFromBothEnds(const JobHandle& job, const QString& pointName);
  ~CShootFromBothEnds() override;

  [[nodiscard]] QString GetTitle() const override;
  /// The whole routine; false when no point was stored.
  [[nodiscard]] bool MeasureFromBothEnds();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnMeasure();
  void OnStationSetup();
  /// Once the instrument stands on the new point, the setup in force no longer holds.
  [[nodiscard]] bool FailAfterMove();
  void ShowResults(const CPointRecord& point, const CShotData& shot);
  void RefreshSetupText();
  void ShowTarget();
  void RedrawTraverse();

  JobHandle m_job;
  QString m_setupText;
  int m_setCount;
  QString m_description;
  QString m_pointName;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCleverEditDescription m_descriptionEdit;
  std::unique_ptr<CResultListControl> m_summary;
  CRepSetList m_firstEnd;
  CRepSetList m_secondEnd;
};

/// The step between the two ends: the target to sight back with and the instrument's height on the new point.
class CShootFromBothEndsMove : public CDialogCE {
 public:
  explicit CShootFromBothEndsMove(CurrentSetup& setup);

  double m_instrumentHeight = kUnset;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void FillTargets();

  CurrentSetup& m_setup;
  QString m_targetName;
  double m_targetHeight = kUnset;
  CCompound_HI_Control m_heightRow;
};

/// The main frame's command: refused without a setup, or with one that has no elevations.
void RunShootFromBothEnds(const JobHandle& job);

}  // namespace corvane
