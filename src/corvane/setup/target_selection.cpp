#include "corvane/setup/target_selection.h"

#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"

namespace corvane {
namespace {

using instruments::TargetTypes;

// The stored targets that a measurement without a reflector may take, in the order in which one is tried.
constexpr TargetTypes kStoredTargets[] = {TargetTypes::Reflectorless, TargetTypes::LongRangePrism,
                                          TargetTypes::LongRangeReflectorless};

[[nodiscard]] bool NeedsStoredTarget(TargetTypes current) {
  return current == TargetTypes::Unknown || current == TargetTypes::Prism;
}

}  // namespace

bool EnsureTargetSelected(CurrentSetup& setup) {
  if (!NeedsStoredTarget(setup.GetCurrentTargetType())) return true;
  for (const TargetTypes type : kStoredTargets) {
    // A type the instrument cannot measure to would only be refused with a message, at every shot of a scan.
    if (IsTargetTypeSupported(type) && setup.SelectStoredTarget(type)) return true;
  }
  return false;
}

}  // namespace corvane
