#include "corvane/roads/ui/road_commands.h"

#include "corvane/frame/command_table.h"
#include "corvane/frame/preconditions.h"
#include "corvane/roads/ui/road_manager.h"
#include "corvane/roads/ui/road_offset_screens.h"
#include "corvane/roads/ui/show_station_offset_gps.h"

namespace corvane {
namespace {

constexpr ControlId kManageRoads{32922};
constexpr ControlId kRoadStationOffset{32918};
constexpr ControlId kShowStationOffset{32916};

}  // namespace

void RegisterRoadCommands(CommandTable& commands) {
  commands.AddScreen<CLnxManageRoads>(kManageRoads);
  // The GNSS flavour waits for GNSS measuring.
  commands.AddScreen<CRoadStationOffsetWizard>(kRoadStationOffset).ChecksMode().Needs(RequireConventionalMode);
  commands.Add(kShowStationOffset, RunShowStationOffset).ChecksMode();
}

}  // namespace corvane
