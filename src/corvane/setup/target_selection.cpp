#include "corvane/setup/target_selection.h"

#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

using instruments::TargetTypes;

// The stored targets in the order in which one is taken when none is current.
constexpr TargetTypes kStoredTargets[] = {TargetTypes::Prism, TargetTypes::Reflectorless, TargetTypes::LongRangePrism,
                                          TargetTypes::LongRangeReflectorless};

}  // namespace

bool EnsureTargetSelected(CurrentSetup& setup) {
  // A prism is as good a target as any other; only a setup without a target takes a stored one.
  if (setup.GetCurrentTargetType() != TargetTypes::Unknown) return true;
  for (const TargetTypes type : kStoredTargets) {
    if (setup.SelectStoredTarget(type)) return true;
  }
  return false;
}

}  // namespace corvane
