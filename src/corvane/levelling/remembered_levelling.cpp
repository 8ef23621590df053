/*
 * Holds levelling's remembered values in one shared object and registers their exchange with the
 * profile.
 */
#include "corvane/levelling/remembered_levelling.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The strings are the keys of stored profiles; a renamed key would no longer find the value saved
// under the old one.
void Exchange(const ProfileSection& section, LevellingValues& values) {
  section.Exchange("iBorF", values.backsightOrForesight);
  section.Exchange("iTrigAlternateSequence", values.trigAlternateSequence);
}

}  // namespace

LevellingValues& RememberedLevelling() {
  static framework::RunMemory<LevellingValues> values;
  return *values;
}

void RememberLevellingValues() {
  RememberWithTheGlobals("levelling",
                         {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedLevelling()); }});
}

}  // namespace corvane
