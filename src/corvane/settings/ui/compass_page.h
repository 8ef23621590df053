#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// Switches the field computer's compass on or off and holds the magnetic declination that it is corrected by.
class CProgramSettingsCompass : public CProgramSettingsPage {
 public:
  CProgramSettingsCompass();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void EnableDependents();
  void OnCompassSwitch();
  void OnViewCompass();

  CompassSettings m_compass;
};

/// Hands the declination, in radians, to the field computer's compass; nothing without one.
void SetCompassDeclination(double declination);

}  // namespace corvane
