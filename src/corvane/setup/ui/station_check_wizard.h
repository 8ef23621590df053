#pragma once

#include "corvane/setup/ui/instrument_wizard.h"
#include "corvane/setup/ui/station_setup_backsight_check.h"

namespace corvane {

/// Checks the setup in force on its backsight or another known point, without setting up again. One runs at a time.
/// The instrument's level bubble may be shown over it when the instrument tilts or connects again.
class CStationCheckWizard : public CInstrumentWizard {
 public:
  explicit CStationCheckWizard(const JobHandle& job);
  ~CStationCheckWizard() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnSettings();

  JobHandle m_job;
  CStationSetupBacksightCheckOrStart m_checkPage;
};

}  // namespace corvane
