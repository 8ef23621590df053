#pragma once

#include "corvane/namespace.h"
#include "instruments/shot_data.h"

namespace corvane {

/// One measurement of a robotic instrument behind the cancellable progress window, reduced with the current setup.
/// False when it was cancelled or gave no distance; the surveyor has then been told why.
[[nodiscard]] bool MeasureRoboticShot(CShotData& shot);

}  // namespace corvane
