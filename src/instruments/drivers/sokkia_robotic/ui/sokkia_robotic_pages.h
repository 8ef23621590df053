#pragma once

#include "instruments/drivers/sokkia_robotic/sokkia_robotic_settings.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CSokkiaRobotic;

/// The distance meter, the side it is worked from and the joystick speed of a Sokkia robotic instrument.
class CSettingsSokkiaRobotic : public InstrumentSettingsPage {
 public:
  explicit CSettingsSokkiaRobotic(CSokkiaRobotic& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowSpeed();

  CSokkiaRobotic& m_instrument;
  SokkiaRoboticSettings m_settings;
};

/// How a Sokkia robotic instrument searches for the prism.
class CSettingsSokkiaRoboticSearch : public InstrumentSettingsPage {
 public:
  explicit CSettingsSokkiaRoboticSearch(CSokkiaRobotic& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CSokkiaRobotic& m_instrument;
  SokkiaRoboticSettings m_settings;
};

}  // namespace instruments
