/*
 * Keeps one shared set of setup choices and hands the profile a callback that exchanges each of
 * them by key.
 */
#include "corvane/setup/ui/remembered_setup.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// A value is found again by its key alone, so a renamed key would lose what was saved under the
// old one.
void Exchange(const ProfileSection& section, SetupChoices& values) {
  section.Exchange("nResectionOption", values.resectionOption);
  section.Exchange("nResectionShotsPerSet", values.resectionShotsPerSet);
  section.Exchange("nResectionReverseShotOption", values.resectionReverseShotOption);
  section.Exchange("iRepetitionSets", values.repetitionSets);
  section.Exchange("PerformBsRepSet", values.performBsRepSet);
  section.Exchange("LastBacksightType", values.lastBacksightType);
  section.Exchange("LastSetupType", values.lastSetupType);
  section.Exchange("AnglesOnlyDirectAndReverse", values.anglesOnlyDirectAndReverse);
}

}  // namespace

SetupChoices& RememberedSetupChoices() {
  static framework::RunMemory<SetupChoices> values;
  return *values;
}

void RememberSetupChoices() {
  RememberWithTheGlobals("setup choices", {.exchange = [](const ProfileSection& section) {
                           // The choices are fetched when the exchange runs, so it works on their
                           // values of that moment.
                           Exchange(section, RememberedSetupChoices());
                         }});
}

}  // namespace corvane
