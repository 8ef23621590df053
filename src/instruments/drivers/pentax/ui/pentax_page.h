#pragma once

#include "instruments/drivers/pentax/pentax_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CPentax;

/// How a Pentax measures distances, and whether its circle is left alone.
class CSettingsPentax : public DriverSettingsPage<CPentax, PentaxSettings> {
 public:
  explicit CSettingsPentax(CPentax& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace instruments
