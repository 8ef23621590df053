/*
 * Builds the set of columns that a level book shows, as one bit per column, from a fixed part and
 * the display settings, and counts them.
 */
#include "corvane/levelling/level_list_columns.h"

#include <bit>

#include "corvane/settings/settings.h"

namespace corvane {
namespace {

// The enumerator's value is the bit's position: Foresight, 6, gives 64. Values must stay below 32
// to fit the type.
constexpr std::uint32_t Bit(LevelListColumn column) {
  return 1u << static_cast<std::uint32_t>(column);
}

constexpr std::uint32_t kAlwaysShown = Bit(LevelListColumn::PointName) | Bit(LevelListColumn::Backsight) |
                                       Bit(LevelListColumn::HeightOfInstrument) | Bit(LevelListColumn::Foresight) |
                                       Bit(LevelListColumn::Elevation);

}  // namespace

int GetLevelListColumns(std::uint32_t& columns) {
  const LevelGridSettings& grid = GetSettings().m_levelGrid;
  // Whatever the caller's variable held is replaced, not added to.
  columns = kAlwaysShown;
  const std::pair<bool, LevelListColumn> optional[] = {
      {grid.backsightDistance.shown, LevelListColumn::BacksightDistance},
      {grid.intermediateSight.shown, LevelListColumn::IntermediateSight},
      {grid.intermediateDistance.shown, LevelListColumn::IntermediateDistance},
      {grid.foresightDistance.shown, LevelListColumn::ForesightDistance},
      {grid.description.shown, LevelListColumn::Description}};
  for (const auto& [shown, column] : optional) {
    if (shown) columns |= Bit(column);
  }
  // The count is 5 with no optional column shown and 10 with all of them.
  return std::popcount(columns);
}

}  // namespace corvane
