#pragma once

#include "instruments/drivers/rangefinder/rangefinder_settings.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CLaserRangefinder;

/// Which missing values make a rangefinder's shot fail, and its magnetic declination.
class CSettingsLaser : public InstrumentSettingsPage {
 public:
  explicit CSettingsLaser(CLaserRangefinder& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  CLaserRangefinder& m_instrument;
  RangefinderSettings m_settings;
};

}  // namespace instruments
