#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/routines/fix_station_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CFixStationSetupWizard;

/// Whether the orientation or the position of the station is to be corrected.
class CFixStationSetupPage : public CWizardCEPage {
 public:
  explicit CFixStationSetupPage(CFixStationSetupWizard& wizard);

  PageChoice OnWizardNext() override;

 private:
  void Choose(bool rotate);

  CFixStationSetupWizard& m_wizard;
};

/// Two points whose direction is known, and that direction.
class CFixStationSetupRotate : public CWizardCEPage {
 public:
  explicit CFixStationSetupRotate(CFixStationSetupWizard& wizard);

  PageChoice OnWizardBack() override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowCurrentAzimuth();

  CFixStationSetupWizard& m_wizard;
  CCompoundExistingPointControl m_firstRow;
  CCompoundExistingPointControl m_secondRow;
  CCompoundDirectionControl m_azimuthRow;
};

/// A measured point and the keyed-in point that marks where it really is.
class CFixStationSetupTranslate : public CWizardCEPage {
 public:
  explicit CFixStationSetupTranslate(CFixStationSetupWizard& wizard);

  PageChoice OnWizardBack() override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CFixStationSetupWizard& m_wizard;
  CCompoundExistingPointControl m_measuredRow;
  CCompoundExistingPointControl m_knownRow;
};

/// What the correction changes, and the correction on Finish.
class CFixStationSetupPreview : public CWizardCEPage {
 public:
  explicit CFixStationSetupPreview(CFixStationSetupWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;
  [[nodiscard]] unsigned GetHelpId() const override;
  [[nodiscard]] CResultListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CFixStationSetupWizard& m_wizard;
  CResultListControl m_list;
  bool m_applied = false;
};

/// Corrects a station setup after the fact, by turning its orientation or moving its station, with a preview, a backup
/// and a recomputed job.
class CFixStationSetupWizard : public CWizardCE {
 public:
  explicit CFixStationSetupWizard(const JobHandle& job);

  /// Previews the correction, or with `apply` makes it.
  [[nodiscard]] bool Compute(bool apply);

  JobHandle m_job;
  bool m_rotate = false;
  bool m_translate = false;
  CFixStationSetup m_fix;

 private:
  CFixStationSetupPage m_choicePage{*this};
  CFixStationSetupRotate m_rotatePage{*this};
  CFixStationSetupTranslate m_translatePage{*this};
  CFixStationSetupPreview m_previewPage{*this};
};

}  // namespace corvane
