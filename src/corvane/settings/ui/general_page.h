#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/settings/globals_groups.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The program-wide switches, the time-stamp note and backup reminder, the logging of instrument communication, and
/// the button that brings back every message the surveyor had switched off.
class CProgramSettingsGeneral : public CProgramSettingsPage {
 public:
  CProgramSettingsGeneral();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnIntervalSwitch(ControlId check, ControlId interval, bool& flag);
  void OnResetOptionalMessages();

  GeneralSettings m_general;
  bool m_useOldBacksightSetup;
  bool m_alphanumericPointNames;
  bool m_logCommunication;
  HousekeepingValues m_housekeeping;
  COptionListCtrl m_options;
};

}  // namespace corvane
