#pragma once

#include "instruments/drivers/zeiss/zeiss_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CZeiss;

/// The distance meter, fine lock, tracking, radio control and motors of a Zeiss.
class CSettingsZeiss : public DriverSettingsPage<CZeiss, ZeissSettings> {
 public:
  explicit CSettingsZeiss(CZeiss& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// The radio of a robotic Zeiss: which kind, its channel and address, and the button that programs the modem.
class CSettingsZeissRadio : public DriverSettingsPage<CZeiss, ZeissSettings> {
 public:
  explicit CSettingsZeissRadio(CZeiss& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnRadioKind();
  void OnConfigureRadio();
};

}  // namespace instruments
