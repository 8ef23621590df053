#pragma once

#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/controls/stakeout/stakeout_direction.h"
#include "corvane/core/location.h"
#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// The hour on a clock face whose 12 is the reference, for the angle clockwise from the reference: 1 to 12.
[[nodiscard]] int ClockHour(double clockwiseAngle);

/// The point that the surveyor stands on, the one to find, and what the surveyor faces.
class CWhereIsNextPointSetup : public CWizardCEPage {
 public:
  enum class Refusal {
    None = 0,
    PointMissing = -2,
    ReferenceMissing = -3,
    ReferenceHere = -4,
    NextPointHere = -5,
    ReferenceWithoutPosition = -6,
    NextPointWithoutPosition = -7,
    CurrentPointWithoutPosition = -8,
  };

  CWhereIsNextPointSetup(const JobHandle& job, const QString& currentPoint, const QString& nextPoint,
                         const QString& reference);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Works out the solution from the names as they are, and remembers them once it can; a refusal keeps the surveyor
  /// on the page.
  [[nodiscard]] Refusal Validate();
  PageChoice OnWizardNext() override;

  // The solution, in radians counter-clockwise from grid east and metres.
  CLocation m_currentLocation;
  CLocation m_nextLocation;
  CLocation m_referenceLocation;
  double m_referenceDirection = 0.0;
  double m_nextDirection = 0.0;
  double m_nextDistance = 0.0;

  QString m_currentPointName;
  QString m_nextPointName;
  QString m_referenceName;
  bool m_referenceIsPoint = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// Steps both names on by the increment, and shows where the new next point is.
  void OnNextPair();
  [[nodiscard]] std::optional<int> ReadIncrement();
  /// The point after the name: in name order, or the name with the increment added. Null, told, when there is none.
  [[nodiscard]] CPointRecord* StepPoint(const QString& name, int increment, ControlId row);
  Refusal RefuseCoincidence(TextId message, Refusal refusal);

  JobHandle m_job;
  CCompoundExistingPointControl m_currentRow;
  CCompoundExistingPointControl m_nextRow;
  CCompoundPointOrDirectionControl m_referenceRow;
  int m_increment = 1;
};

/// Where the next point lies from the current one: its hour, distance and direction, and a plan.
class CWhereIsNextPointSolved : public CWizardCEPage {
 public:
  explicit CWhereIsNextPointSolved(const CWhereIsNextPointSetup& setup);

  bool IsPageAvailable(bool forward) override;
  void ShowSolution();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void DrawMap(double clockAngle);

  const CWhereIsNextPointSetup& m_setup;
  CClockDirectionCtrl m_clock;
  CMiniPreviewMapCtrl m_map;
};

/// Guides the surveyor at the pole from the point stood on to the next one. Empty names start from those of the last
/// run; after it the next point's name stays remembered for staking.
class CWhereIsNextPointWizard : public CWizardCE {
 public:
  explicit CWhereIsNextPointWizard(const JobHandle& job, const QString& currentPoint = {},
                                   const QString& nextPoint = {}, const QString& reference = {});

  /// For a caller with two names: the wizard opens on the solution when they give one.
  void StartOnSolutionWhenValid();

  [[nodiscard]] CWhereIsNextPointSetup& GetSetupPage() { return m_setup; }

 private:
  CWhereIsNextPointSetup m_setup;
  CWhereIsNextPointSolved m_solved{m_setup};
};

}  // namespace corvane
