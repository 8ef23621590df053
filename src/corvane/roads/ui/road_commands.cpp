#include "corvane/roads/ui/road_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/roads/ui/road_manager.h"

namespace corvane {
namespace {

constexpr ControlId kManageRoads{32922};

}  // namespace

void RegisterRoadCommands(CommandTable& commands) {
  commands.AddScreen<CLnxManageRoads>(kManageRoads);
}

}  // namespace corvane
