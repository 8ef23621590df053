#pragma once

#include <QString>

#include "platform/system/clock.h"

// The growing row of dots that shows a wait is still going: "", ".", "..", "...", and again.

namespace corvane {

/// The dots for the counter, which then moves on by one.
[[nodiscard]] QString GetProgressDots(int& counter);
/// The dots for the whole seconds since `start`, one more each second.
[[nodiscard]] QString GetProgressDotsForTime(platform::Clock::time_point start);

}  // namespace corvane
