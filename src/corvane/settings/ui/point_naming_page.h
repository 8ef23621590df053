#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/ui/controls/menu_button.h"

namespace corvane {

/// How a staked point is named: the next free name, or its design point's name with a prefix, a suffix or a number
/// added; and whether its description names the design point or copies the design point's description.
class CProgramSettingsPointNaming : public CProgramSettingsPage {
 public:
  CProgramSettingsPointNaming();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseRule(PointNaming rule);

  PointNaming m_rule;
  QString m_text;  ///< The prefix or the suffix of the rule.
  int m_number;
  bool m_useDesignName;
  CDescriptiveMenuButton m_ruleMenu;
  CDescriptiveMenuButton m_designNameMenu;
};

}  // namespace corvane
