#pragma once

#include "corvane/namespace.h"

namespace rtk {
struct CRtkPositionOutputData;
}

namespace corvane {

/// Waits for the active receiver's first valid position from four satellites or more, showing a cancel dialog once
/// the wait has lasted a second. False when the receiver's update thread is not running or the surveyor cancelled;
/// there is no other time limit.
[[nodiscard]] bool WaitForGnssPosition(CRtkPositionOutputData& position);

}  // namespace corvane
