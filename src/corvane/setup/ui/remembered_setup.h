#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// What the station setup and the set routines remember for the surveyor in the profile: how a resection and the
/// backsight were last measured, and how many sets a routine turns. A plain int that names a choice is a position in
/// the list that offers it.
struct SetupChoices {
  int resectionOption = 0;
  int resectionShotsPerSet = 1;
  int resectionReverseShotOption = 0;
  int repetitionSets = 1;
  int performBsRepSet = 0;
  int lastBacksightType = 0;
  int lastSetupType = 0;
  bool anglesOnlyDirectAndReverse = false;
};

/// The setup's remembered choices, which `RememberSetupChoices` has read and written with the globals.
[[nodiscard]] SetupChoices& RememberedSetupChoices();
/// Has the setup's choices read and written with the globals, under the keys they always had.
void RememberSetupChoices();

}  // namespace corvane
