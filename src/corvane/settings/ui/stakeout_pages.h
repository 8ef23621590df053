#pragma once

#include <span>

#include "corvane/controls/small_controls.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// One switch of a stakeout page and the setting that it edits.
struct StakeOption {
  TextId text;
  bool StakeSettings::*setting;
};

/// The base of the three stakeout pages, one for each kind of instrument. Each shows its switches in a list, edits a
/// copy of the stakeout settings, and writes back only what it shows.
class StakeoutPage : public CProgramSettingsPage {
 public:
  void Apply() override;

 protected:
  StakeoutPage(DialogId layout, std::span<const StakeOption> options);

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// Writes back what the page shows besides its switches.
  virtual void ApplyValues(StakeSettings& /*stored*/) {}

  StakeSettings m_stake;

 private:
  std::span<const StakeOption> m_options;
  COptionListCtrl m_list;
};

/// For a total station: also the tolerance, how the instrument turns to the design point and the line tolerance.
class CProgramSettingsStakeout : public StakeoutPage {
 public:
  CProgramSettingsStakeout();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void ApplyValues(StakeSettings& stored) override;
};

/// For a receiver: also the tolerance and what the guidance refers to.
class CProgramSettingsStakeoutGps : public StakeoutPage {
 public:
  CProgramSettingsStakeoutGps();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnActivate(bool active) override;
  void ApplyValues(StakeSettings& stored) override;

 private:
  void FillDirections();
};

/// For a level: only what is asked when a point is stored.
class CProgramSettingsStakeoutLevel : public StakeoutPage {
 public:
  CProgramSettingsStakeoutLevel();
};

}  // namespace corvane
