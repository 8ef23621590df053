#pragma once

#include "instruments/drivers/leica/leica_settings.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CLeica;

/// The protocol, the distance meter, the motor and robotic options of a Leica, and its laser pointer.
class CSettingsLeica : public InstrumentSettingsPage {
 public:
  explicit CSettingsLeica(CLeica& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void SwitchLaserPointer(bool on);

  CLeica& m_instrument;
  LeicaSettings m_settings;
  int m_protocol = 0;
};

/// How a robotic Leica searches for the prism, and how the joystick turns it.
class CSettingsLeicaSearch : public InstrumentSettingsPage {
 public:
  explicit CSettingsLeicaSearch(CLeica& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CLeica& m_instrument;
  LeicaSettings m_settings;
  int m_turnType = 0;
};

}  // namespace instruments
