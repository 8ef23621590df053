#include "corvane/gnss/ui/offset/offset_memory.h"

#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {

GnssOffsetMemory& GetGnssOffsetMemory() {
  static framework::RunMemory<GnssOffsetMemory> memory;
  return *memory;
}

void RememberGnssOffsetValues() {
  // Nothing of it is kept in the profile.
  RememberWithTheGlobals("gnss offset",
                         {.exchange = [](const ProfileSection&) {}, .forgetJob = [] { GetGnssOffsetMemory() = {}; }});
}

}  // namespace corvane
