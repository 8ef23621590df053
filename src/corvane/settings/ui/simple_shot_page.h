#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// What the measure key does on the quick shot screen, and how its angles update.
class CProgramSettingsSimpleShot : public CProgramSettingsPage {
 public:
  CProgramSettingsSimpleShot();

  void Apply() override { GetStored() = m_simpleShot; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] static SimpleShotSettings& GetStored();

  SimpleShotSettings m_simpleShot;
};

}  // namespace corvane
