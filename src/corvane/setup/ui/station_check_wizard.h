#pragma once

#include "corvane/setup/ui/station_setup_backsight_check.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// Checks the setup in force on its backsight or another known point, without setting up again. One runs at a time.
class CStationCheckWizard : public CWizardCE {
 public:
  CStationCheckWizard();
  ~CStationCheckWizard() override;

 protected:
  void OnInitDialog() override;

 private:
  CStationSetupBacksightCheckOrStart m_checkPage{nullptr};
};

}  // namespace corvane
