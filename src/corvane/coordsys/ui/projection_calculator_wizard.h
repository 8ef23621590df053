#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/point_factors.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/job_handle.h"

namespace corvane {

class CProjectionCalculatorWizard;

/// The zone or site in which the calculator works.
class CProjectionCalculatorSelectZonePage : public CProjectionRecordSelection {
 public:
  explicit CProjectionCalculatorSelectZonePage(CProjectionCalculatorWizard& wizard);
  ~CProjectionCalculatorSelectZonePage() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  void StoreOrRestoreSelection(bool store) override;

 protected:
  void OnInitDialog() override;

 private:
  CProjectionCalculatorWizard& m_wizard;
};

/// The point, and the buttons that compute at it.
class CProjectionCalculatorFirstPage : public CWizardCEPage {
 public:
  explicit CProjectionCalculatorFirstPage(CProjectionCalculatorWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override { return m_nextPage; }

  /// What the label above the point says; the callers that want a factor back say what it is for.
  QString m_labelText;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool FindChosenPoint();
  void OnComputeScale();
  void OnComputeRotation();
  /// For the calibration by hand: the rotation of the chosen grid at the origin of the job's localisation.
  void ComputeRotationAtOrigin();

  CProjectionCalculatorWizard& m_wizard;
  CCompoundExistingPointControl m_pointRow;
  QString m_pointName;
  PageChoice m_nextPage = kStayOnPage;
};

/// The height at which the elevation factor is worked out, by default that of the point.
class CProjectionCalculatorScaleOne : public CWizardCEPage {
 public:
  explicit CProjectionCalculatorScaleOne(CProjectionCalculatorWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

  bool m_refresh = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CProjectionCalculatorWizard& m_wizard;
  double m_height = 0;
};

class CProjectionCalculatorFinish : public CWizardCEPage {
 public:
  explicit CProjectionCalculatorFinish(CProjectionCalculatorWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

 private:
  void ShowScaleFactors();
  void ShowRotation();

  CProjectionCalculatorWizard& m_wizard;
};

/// Works out, at a point of the job, the grid scale factor, the elevation and combined factors, or the rotation of
/// the grid, in a coordinate system of the database. The results also go to the past results.
class CProjectionCalculatorWizard : public CWizardCE {
 public:
  enum class Result { None, Scale, Rotation };
  /// What the caller wants: the factors or the rotation shown, the combined factor, the rotation of the grid (which a
  /// calibration by hand takes from m_rotation after OK), or the grid factor alone.
  enum class Kind { Show = 0, CombinedFactor = 1, Rotation = 2, GridFactor = 3 };

  explicit CProjectionCalculatorWizard(const JobHandle& job);

  DialogResult DoModal() override;
  /// A caller that waits for a factor is asked whether it really goes without one.
  bool QueryCancel() override;
  [[nodiscard]] unsigned GetHelpId() const override;

  /// Set by the caller before the wizard runs, with the title and the first page's label if it likes.
  Kind m_kind = Kind::Show;

  std::optional<PointPlaces> m_point;
  PointScaleFactors m_factors;
  double m_inverseCombined = 1;
  double m_rotation = 0;
  double m_height = kUnset;
  Result m_result = Result::None;
  CMorwickProjectionRecord m_record;
  CProjectionTransformer m_transformer;

 private:
  JobHandle m_job;
  CProjectionCalculatorSelectZonePage m_zonePage{*this};
  CProjectionCalculatorFirstPage m_firstPage{*this};
  CProjectionCalculatorScaleOne m_heightPage{*this};
  CProjectionCalculatorFinish m_finishPage{*this};
  bool m_finished = false;
  /// The job's own projection is used, and no zone is chosen.
  bool m_inJobSystem = false;

  /// A job in projection mode works in its own zone.
  void TakeJobProjection();

  friend class CProjectionCalculatorFirstPage;
  friend class CProjectionCalculatorFinish;
  friend class CProjectionCalculatorSelectZonePage;
};

}  // namespace corvane
