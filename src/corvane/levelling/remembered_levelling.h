#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// What levelling remembers for the surveyor in the profile: which sight a run starts on and the order of the readings
/// of a trigonometric run, each a position in the list that offers it.
struct LevellingValues {
  int backsightOrForesight = 0;
  int trigAlternateSequence = 0;
};

/// Levelling's remembered values, which `RememberLevellingValues` has read and written with the globals.
[[nodiscard]] LevellingValues& RememberedLevelling();
/// Has levelling's values read and written with the globals, under the keys they always had.
void RememberLevellingValues();

}  // namespace corvane
