#pragma once

#include "corvane/setup/ui/station_setup_backsight_check.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// Checks the setup in force on its backsight or another known point, without setting up again. One runs at a time.
/// The instrument's level bubble may be shown over it when the instrument tilts or connects again.
class CStationCheckWizard : public CWizardCE {
 public:
  explicit CStationCheckWizard(const JobHandle& job);
  ~CStationCheckWizard() override;

  /// Agrees once to give way after the instrument asked for its level bubble.
  bool CanCloseAll(bool opening) override;

 protected:
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnSettings();

  JobHandle m_job;
  CStationSetupBacksightCheckOrStart m_checkPage;
  bool m_closeRequested = false;
};

}  // namespace corvane
