#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/ground_settings.h"
#include "corvane/document/job_handle.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CProjectionScaleGroundSetupWizard;

/// The job point at which the ground's origin lies.
class CProjectionScaleGroundFirstPage : public CWizardCEPage {
 public:
  explicit CProjectionScaleGroundFirstPage(CProjectionScaleGroundSetupWizard& wizard);

  PageChoice OnWizardNext() override;

  QString m_pointName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CProjectionScaleGroundSetupWizard& m_wizard;
  CCompoundExistingPointControl m_pointRow;
};

/// The factors at the origin, and the ground coordinates wanted for it.
class CProjectionScaleGroundFinish : public CWizardCEPage {
 public:
  explicit CProjectionScaleGroundFinish(CProjectionScaleGroundSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  bool OnWizardFinish() override;

  double m_wantedNorth;
  double m_wantedEast;
  double m_gridNorth = 0;
  double m_gridEast = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  struct Factors {
    double grid = 1;
    double elevation = 1;
  };
  /// Works out the origin's grid position and the ground scale there; nothing after the error was shown.
  [[nodiscard]] std::optional<Factors> ComputeAtOrigin();
  void ShowFactors(const Factors& factors);

  CProjectionScaleGroundSetupWizard& m_wizard;
  CResultListControl m_lines;
};

/// The short ground setup of the automatic scale: the origin at a job point, the scale always worked out there, and the
/// ground coordinates wanted for it. A definition that the program remembers for this job and zone is offered first,
/// and taken without a page.
class CProjectionScaleGroundSetupWizard : public CWizardCE {
 public:
  explicit CProjectionScaleGroundSetupWizard(const JobHandle& job);

  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Ok once a ground definition was stored; Cancel without a page when the job has no coordinate-system record or
  /// its zone cannot be copied.
  DialogResult DoModal() override;
  bool QueryCancel() override;

  GroundDefinition m_ground;
  GroundTransformers m_transformers;

 private:
  friend class CProjectionScaleGroundFirstPage;
  friend class CProjectionScaleGroundFinish;

  /// Whether the surveyor took the remembered definition, and whether it was stored.
  enum class Remembered { NotOffered, Declined, Stored, Refused };
  [[nodiscard]] Remembered OfferRemembered();
  [[nodiscard]] CHvnProjection& Engine() const;

  JobHandle m_job;

  CProjectionScaleGroundFirstPage m_firstPage{*this};
  CProjectionScaleGroundFinish m_finishPage{*this};
};

}  // namespace corvane
