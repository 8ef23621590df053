#pragma once

#include "instruments/drivers/rangefinder/rangefinder_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CLaserRangefinder;

/// Which missing values make a rangefinder's shot fail, and its magnetic declination.
class CSettingsLaser : public DriverSettingsPage<CLaserRangefinder, RangefinderSettings> {
 public:
  explicit CSettingsLaser(CLaserRangefinder& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace instruments
