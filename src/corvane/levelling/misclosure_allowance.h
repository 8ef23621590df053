#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Whether a loop's misclosure lies outside the misclosure it is allowed, both in metres; false when either is unset.
/// Both come from the readings through sums and a root, so a misclosure that is shown equal to its allowance may
/// exceed it in the last bits of a double; only an excess above a nanometre, far below any staff reading, counts.
[[nodiscard]] bool ExceedsAllowedMisclosure(double misclosure, double allowed);

}  // namespace corvane
