#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/core/job_context.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/ui/controls/menu_button.h"

namespace corvane {

/// The switches of the measuring routines, those of the operating mode in one list, and the job's correction for earth
/// curvature and refraction. Most measuring screens open the settings on this page.
class CProgramSettingsSurveying : public CProgramSettingsPage {
 public:
  CProgramSettingsSurveying();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  SurveyingSettings m_surveying;
  bool m_noFaceTwoDistances;  ///< The levelling switch asks whether face 2 goes without distances.
  CurvatureRefraction m_curvature;
  COptionListCtrl m_options;
  CDescriptiveMenuButton m_curvatureMenu;
};

}  // namespace corvane
