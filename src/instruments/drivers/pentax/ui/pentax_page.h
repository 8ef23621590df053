#pragma once

#include "instruments/drivers/pentax/pentax_settings.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CPentax;

/// How a Pentax measures distances, and whether its circle is left alone.
class CSettingsPentax : public InstrumentSettingsPage {
 public:
  explicit CSettingsPentax(CPentax& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CPentax& m_instrument;
  PentaxSettings m_settings;
};

}  // namespace instruments
