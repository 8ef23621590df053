#pragma once

#include "instruments/drivers/sokkia/sokkia_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CSokkia;

/// The link, the distance meter and the tracking of a Sokkia, and its guide light.
class CSettingsSokkia : public DriverSettingsPage<CSokkia, SokkiaSettings> {
 public:
  explicit CSettingsSokkia(CSokkia& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int m_motors = 0;
};

/// The speeds at which the joystick turns a motorised Sokkia.
class CSettingsSokkiaSearch : public DriverSettingsPage<CSokkia, SokkiaSettings> {
 public:
  explicit CSettingsSokkiaSearch(CSokkia& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// Whether one of the simple models leaves the circle alone.
class CSettingsSokkia_Simple : public DriverSettingsPage<CSokkia, SokkiaSettings> {
 public:
  explicit CSettingsSokkia_Simple(CSokkia& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace instruments
