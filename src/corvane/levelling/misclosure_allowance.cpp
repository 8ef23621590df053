#include "corvane/levelling/misclosure_allowance.h"

#include <cmath>

#include "platform/unset.h"

namespace corvane {
namespace {

/// Metres: what two figures worked out from the same readings by different roads may differ by.
constexpr double kRoundingAllowance = 1e-9;

}  // namespace

bool ExceedsAllowedMisclosure(double misclosure, double allowed) {
  using platform::IsSet;
  return IsSet(misclosure) && IsSet(allowed) && std::abs(misclosure) > allowed + kRoundingAllowance;
}

}  // namespace corvane
