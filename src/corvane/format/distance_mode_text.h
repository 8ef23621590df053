#pragma once

#include <QString>

#include "instruments/codes.h"

// What a measuring screen says of the distance meter's mode for the values it wants measured.

namespace corvane {

/// Bits of the values a screen wants measured: 1 and 2 the angles, 4, 8 and 16 distances.
enum class WantedValues : unsigned { HorizontalAngle = 1, VerticalAngle = 2, Distances = 4 | 8 | 16 };

// `target` is the kind of target that the setup measures to.

/// The mode's label: the instrument's own name of its reflectorless mode when distances are wanted without a prism.
[[nodiscard]] QString GetDistanceModeLabel(unsigned wanted, instruments::TargetTypes target);
/// Within which distances reflectorless shots are expected, in the job's unit, when the instrument says so.
[[nodiscard]] QString GetReflectorlessRangeText(unsigned wanted, instruments::TargetTypes target);

}  // namespace corvane
