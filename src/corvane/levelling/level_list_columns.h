#pragma once

#include <cstdint>

#include "corvane/namespace.h"

namespace corvane {

/// The columns of a level book, as bits of a column set.
enum class LevelListColumn : std::uint32_t {
  PointName = 0,
  Backsight = 1,
  BacksightDistance = 2,
  HeightOfInstrument = 3,
  IntermediateSight = 4,
  IntermediateDistance = 5,
  Foresight = 6,
  ForesightDistance = 7,
  Elevation = 8,
  Description = 9,
};

/// The columns that the levelling display settings show; name, backsight, height of instrument, foresight and
/// elevation always. Gives their count.
int GetLevelListColumns(std::uint32_t& columns);

}  // namespace corvane
