#pragma once

#include "instruments/drivers/rangemark/rangemark_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CRangemark;

/// The distance meter, target, track light, motors and compensator of a Rangemark, with buttons that connect to it
/// and send the settings, or switch it off.
class CSettingsRangemark : public DriverSettingsPage<CRangemark, RangemarkSettings> {
 public:
  explicit CSettingsRangemark(CRangemark& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] int Model() const;
  void FillEdmModes(bool withDirectReflex);
  void ShowEdmModeHint(int mode);
  void ShowPowerButtons(bool on);
  void OnSendSettingsClicked();
  void OnSwitchOffClicked();
  void OnEdmModeChanged();
  void OnPrismDrModeChanged();
};

/// The search window, the turn step and the search of its own after the prism was lost.
class CSettingsRangemarkSearch : public DriverSettingsPage<CRangemark, RangemarkSettings> {
 public:
  explicit CSettingsRangemarkSearch(CRangemark& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSearchAfterClicked();
};

/// The channel and addresses of the radio modems.
class CSettingsRangemarkRadio : public DriverSettingsPage<CRangemark, RangemarkSettings> {
 public:
  explicit CSettingsRangemarkRadio(CRangemark& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// The values of direct-reflex shots, and the buttons of the measuring light.
class CSettingsRangemarkDR : public DriverSettingsPage<CRangemark, RangemarkSettings> {
 public:
  explicit CSettingsRangemarkDR(CRangemark& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void SendLightCommand(const char* command, int state);
};

}  // namespace instruments
