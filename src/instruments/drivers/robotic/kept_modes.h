#pragma once

#include <atomic>
#include <functional>

#include "instruments/namespace.h"

namespace instruments {

/// Gives an instrument whose link is back the settings kept for it while the link was away, through `apply`, when
/// `kept` says there are any. A link that goes again while they go, as `connecting` then tells, has not given them to
/// the instrument: they stay kept for its return, and the answer is false. Settings kept again while they go, as the
/// link is not yet counted as back, go after them. Otherwise the answer is `connecting`.
[[nodiscard]] bool SendKeptModes(std::atomic<bool>& kept, const std::function<void()>& apply,
                                 const std::function<bool()>& connecting);

}  // namespace instruments
