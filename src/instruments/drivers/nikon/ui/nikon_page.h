#pragma once

#include "instruments/drivers/nikon/nikon_settings.h"
#include "instruments/ui/settings_screen.h"

namespace instruments {

class CNikon;

/// How a Nikon measures: averaging, distance-meter mode, target, guide light, stakeout display and laser pointer.
class CSettingsNikon : public InstrumentSettingsPage {
 public:
  explicit CSettingsNikon(CNikon& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowShotAverage();
  void OnTargetChosen();
  void OnLaserPointerClicked();
  /// Whether the instrument took the command.
  bool SwitchLaserPointer(bool on);

  CNikon& m_instrument;
  NikonSettings m_settings;
  bool m_laserPointer = false;
  int m_averaging = 0;
};

}  // namespace instruments
