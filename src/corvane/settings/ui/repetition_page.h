#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// How angle sets and repetition shots are observed: the observing mode, the order of the pointings in a set, the
/// tolerances between sets, and whether distances are measured to the backsight, on face 2, and by the instrument's
/// own turning.
class CProgramSettingsRepetition : public CProgramSettingsPage {
 public:
  CProgramSettingsRepetition();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  RepetitionSettings m_repetition;
  bool m_faceTwoDistancesOff;  ///< The box asks whether face 2 goes without distances.
};

}  // namespace corvane
