#pragma once

#include "instruments/drivers/rangemark/rangemark_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CRangemark;

/// A page of a Rangemark's settings. Each keeps its share of the settings; what the pages show together is what a
/// command run from the screen uses, and what OK stores.
class RangemarkSettingsPage : public DriverSettingsPage<CRangemark, RangemarkSettings> {
 public:
  using DriverSettingsPage::DriverSettingsPage;

  void Use() final;
  void Save() final;

 protected:
  /// Puts this page's values into settings that hold the other pages' values too.
  virtual void TakeValues(RangemarkSettings& settings) const = 0;
};

/// The distance meter, target, track light, motors and compensator of a Rangemark, with buttons that connect to it
/// and send the settings, or switch it off.
class CSettingsRangemark : public RangemarkSettingsPage {
 public:
  explicit CSettingsRangemark(CRangemark& instrument);

 protected:
  void TakeValues(RangemarkSettings& settings) const override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] int Model() const;
  void FillEdmModes(bool withDirectReflex);
  void ShowEdmModeHint(int mode);
  void ShowPowerButtons(bool on);
  /// What the screen's fields say, read from every page as OK would read them; false when one is refused.
  [[nodiscard]] bool ReadScreen(bool use);
  void OnSendSettingsClicked();
  void OnSwitchOffClicked();
  void OnEdmModeChanged();
  void OnPrismDrModeChanged();
};

/// The search window, the turn step and the search of its own after the prism was lost.
class CSettingsRangemarkSearch : public RangemarkSettingsPage {
 public:
  explicit CSettingsRangemarkSearch(CRangemark& instrument);

 protected:
  void TakeValues(RangemarkSettings& settings) const override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSearchAfterClicked();
};

/// The channel and addresses of the radio modems.
class CSettingsRangemarkRadio : public RangemarkSettingsPage {
 public:
  explicit CSettingsRangemarkRadio(CRangemark& instrument);

 protected:
  void TakeValues(RangemarkSettings& settings) const override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// The values of direct-reflex shots, and the buttons of the measuring light.
class CSettingsRangemarkDR : public RangemarkSettingsPage {
 public:
  explicit CSettingsRangemarkDR(CRangemark& instrument);

 protected:
  void TakeValues(RangemarkSettings& settings) const override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void SendLightCommand(const char* command, int state);
};

}  // namespace instruments
